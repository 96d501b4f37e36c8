#pragma once
// Small value types shared by every view: cursor, inset and alignments.

namespace kui {

struct Cursor {
    enum Kind { Arrow = 0, Hand = 1, IBeam = 2, Crosshair = 3, HorizontalResize = 4, VerticalResize = 5, Custom = 6 };

    Cursor() = default;
    Cursor(int kind, short customId = 0) : kind(kind), customId(kind == Custom ? customId : short(0)) {}

    bool operator==(const Cursor& o) const { return kind == o.kind && customId == o.customId; }
    bool operator!=(const Cursor& o) const { return !(*this == o); }

    int kind = Arrow;
    // The registered image cursor shown for the custom kind.
    short customId = 0;
};

struct Inset {
    Inset() = default;
    Inset(float left, float right, float top, float bottom) : left(left), right(right), top(top), bottom(bottom) {}

    float left = 0, right = 0, top = 0, bottom = 0;
};

// Any value other than left/top and right/bottom counts as centre/middle.
enum HorizontalAlign : int { H_ALIGN_LEFT = 0, H_ALIGN_RIGHT = 1, H_ALIGN_CENTER = 2 };
enum VerticalAlign : int { V_ALIGN_TOP = 0, V_ALIGN_BOTTOM = 1, V_ALIGN_MIDDLE = 2 };

}  // namespace kui
