# Time (or memory) against n for every operation, ours beside its floor, the median of the
# repeats with their minimum and maximum as error bars. Called by scripts/bench with csv and
# png set. Columns: index, operation, n, ours min/median/max, floor min/median/max, ratio, goal.
set datafile separator ","
# Only the rows measured at every n; the rows of full scale alone are in the table.
indices = system("awk -F, 'NR > 1 && $3 == 1024 {print $1}' ".csv." | sort -un")
count = words(indices)
rows = int((count + 2) / 3)
set terminal pngcairo size 1500,(270 * rows) font "Liberation Sans,9"
set output png
set key top left box opaque
set grid
set xlabel "n (items a list)"
set xtics ("1k" 1024, "4k" 4096, "16k" 16384, "32k" 32767)
set multiplot layout rows,3 title "Quorvane: cost against n, ours and its floor measured in the same run (median, min to max)"
do for [k=1:count] {
    i = int(word(indices, k))
    name = system(sprintf("awk -F, '$1==%d {gsub(/\"/, \"\", $2); print $2; exit}' %s", i, csv))
    set title name noenhanced
    memory = strstrt(name, "memory") > 0
    set ylabel (memory ? "MB" : "ms")
    scale = memory ? 1e6 : 1
    plot csv using ($1 == i ? $3 : 1/0):($5/scale):($4/scale):($6/scale) \
             with yerrorlines lw 2 pt 7 title "ours", \
         csv using ($1 == i ? $3 : 1/0):($8/scale):($7/scale):($9/scale) \
             with yerrorlines lw 1 pt 6 dt 2 title "floor"
}
unset multiplot
