// Writes the window's table as the end-to-end script reads it: one line per control with its
// name, its kind, and its place and size in twips from the window's top left corner.

#include "windowdesign.h"

#include <cstdio>

using namespace quorvane;

namespace {

const char* kindName(ControlDesign::Kind kind) {
    using Kind = ControlDesign::Kind;
    switch (kind) {
    case Kind::Frame:
        return "Frame";
    case Kind::Box:
        return "Box";
    case Kind::CommandButton:
        return "CommandButton";
    case Kind::Label:
        return "Label";
    case Kind::TextBox:
        return "TextBox";
    case Kind::ListBox:
        return "ListBox";
    case Kind::CommonDialog:
        return "CommonDialog";
    }
    return "Other";
}

} // namespace

int main() {
    std::printf("# name kind left top width height (twips, from the window's corner)\n");
    for (const ControlDesign& design : WindowDesign::controls()) {
        int left = design.left;
        int top = design.top;
        for (const ControlDesign* container = WindowDesign::find(design.container);
             container != nullptr; container = WindowDesign::find(container->container)) {
            left += container->left;
            top += container->top;
        }
        std::printf("%s %s %d %d %d %d\n", qPrintable(design.name), kindName(design.kind), left,
                    top, design.width, design.height);
    }
    std::printf("client - 0 0 %d %d\n", WindowDesign::clientWidth, WindowDesign::clientHeight);
    return 0;
}
