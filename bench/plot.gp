# Time (or memory) against n for every operation, ours beside its floor. Called by
# scripts/bench with csv and png set.
set datafile separator ","
set terminal pngcairo size 1500,1100 font "Liberation Sans,9"
set output png
set key top left box opaque
set grid
set xlabel "n (items a list)"
set xtics ("1k" 1024, "4k" 4096, "16k" 16384, "32k" 32767)
ops = system("tail -n +2 ".csv." | cut -d, -f1 | uniq")
count = words(ops)
set multiplot layout 4,3 title "Quorvane: cost against n (ours and its floor, same run)"
do for [i=1:count] {
    op = word(ops, i)
    set title op[2:strlen(op)-1] noenhanced
    unit = (strstrt(op, "memory") > 0) ? "MB" : "ms"
    scale = (unit eq "MB") ? 1e6 : 1
    set ylabel unit
    plot csv using (strcol(1) eq op ? $2 : 1/0):($3/scale) with linespoints lw 2 pt 7 title "ours", \
         csv using (strcol(1) eq op ? $2 : 1/0):($4/scale) with linespoints lw 1 pt 6 dt 2 title "floor"
}
unset multiplot
