#pragma once
// Penner's easing equations. Each answers the value at time t of a motion that
// starts at b, changes by c and lasts d (t and d in the same unit).
namespace tween {

class Easing {
public:
    virtual ~Easing() = default;
    virtual float easeIn(float t, float b, float c, float d) = 0;
    virtual float easeOut(float t, float b, float c, float d) = 0;
    virtual float easeInOut(float t, float b, float c, float d) = 0;
};

#define TWEEN_EASING_CLASS(Name)                                      \
    class Name : public Easing {                                      \
    public:                                                           \
        float easeIn(float t, float b, float c, float d) override;    \
        float easeOut(float t, float b, float c, float d) override;   \
        float easeInOut(float t, float b, float c, float d) override; \
    };

TWEEN_EASING_CLASS(Linear)
TWEEN_EASING_CLASS(Sine)
TWEEN_EASING_CLASS(Quint)
TWEEN_EASING_CLASS(Quart)
TWEEN_EASING_CLASS(Quad)
TWEEN_EASING_CLASS(Expo)
TWEEN_EASING_CLASS(Elastic)
TWEEN_EASING_CLASS(Cubic)
TWEEN_EASING_CLASS(Circ)
TWEEN_EASING_CLASS(Bounce)
TWEEN_EASING_CLASS(Back)

#undef TWEEN_EASING_CLASS

// Transition numbers index this table.
enum Transition { LINEAR, SINE, QUINT, QUART, QUAD, EXPO, ELASTIC, CUBIC, CIRC, BOUNCE, BACK };
enum Equation { EASE_IN, EASE_OUT, EASE_IN_OUT };
constexpr int kTransitionCount = 11;

// The one shared object of each class, by transition number (null outside 0..10).
Easing* easingFor(int transition);

}  // namespace tween
