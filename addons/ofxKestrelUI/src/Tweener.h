#pragma once
// Moves float variables from their current value to a target over a time,
// with an easing, an optional delay, repeat and reverse, and completion calls.
#include <functional>
#include <list>
#include <vector>

#include "Easing.h"

namespace tween {

struct TweenerProperty {
    float* ptrValue = nullptr;
    float finalValue = 0;
    float initialValue = 0;
};

class TweenerParam {
public:
    TweenerParam() = default;
    TweenerParam(float time, short transition, short equation, float delay = 0)
        : time(time), transition(transition), equation(equation), delay(delay) {}

    std::vector<TweenerProperty> properties;
    float time = 0;          // milliseconds, or steps when useMilliSeconds is false
    short transition = 0;    // easing table index 0..10
    short equation = 0;      // 0 in, 1 out, 2 in-out
    float delay = 0;
    float timeCount = 0;     // elapsed time of the current phase
    int total_properties = 0;
    bool useMilliSeconds = true;
    bool started = false;
    bool delayFinished = true;
    bool reverse = false;
    int repeat = -1;         // remaining repeats; negative = none
    int timesRepeated = -1;
    void (*onCompleteCallBack)() = nullptr;
    void (*onStepCallBack)() = nullptr;
    std::function<void(TweenerParam&)> onCompleteFunction;
    std::function<void(TweenerParam&)> onStepFunction;

    // Remembers the variable's current value as where the motion starts.
    void addProperty(float* variable, float finalValue);
    // Starts the next phase; a negative answer means the tween is over.
    int decreaseRepeat();
};

class TweenerListener {
public:
    virtual ~TweenerListener() = default;
    virtual void onStart(TweenerParam&) {}
    virtual void onStep(TweenerParam&) {}
    virtual void onComplete(TweenerParam&) {}
};

class Tweener {
public:
    Tweener();

    void addTween(const TweenerParam& param);
    // Removes the first tween with the same time, transition, equation and values.
    void removeTween(TweenerParam* param);
    // Advances every tween to now (milliseconds).
    void step(long now);

    void addListener(TweenerListener* listener);
    void removeListener(TweenerListener* listener);

    int getTweenCount() const { return total_tweens; }
    const std::list<TweenerParam>& getTweens() const { return tweens; }

    Easing* easings[kTransitionCount] = {};
    long lastTime = 0;

private:
    void finish(TweenerParam& param);

    std::list<TweenerParam> tweens;
    std::list<TweenerListener*> listeners;
    int total_tweens = 0;
};

}  // namespace tween
