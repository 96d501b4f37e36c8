/*
 * Animates float variables through pointers: TweenerParam holds the targets, timing, easing choice
 * and repeat counters, and Tweener keeps its own copies in a list. step(now) walks that list,
 * calls listeners and step callbacks, then moves each tween through an optional delay phase, a
 * motion phase writing eased values, and either another pass via decreaseRepeat or finish, which
 * writes the final values before the tween leaves the list. Variables a tween points to must stay
 * alive until it ends, since every step writes through the pointers.
 */
#include "Tweener.h"

#include <algorithm>
#include <utility>

namespace tween {

void TweenerParam::addProperty(float* variable, float finalValue) {
    TweenerProperty property;
    property.ptrValue = variable;
    property.finalValue = finalValue;
    property.initialValue = variable ? *variable : 0.0f;
    properties.push_back(property);
    total_properties = static_cast<int>(properties.size());
}

int TweenerParam::decreaseRepeat() {
    // With both counters negative there is no further pass: the negative answer comes back at
    // once, before any reset.
    if (repeat < 0 && timesRepeated < 0) return repeat;
    timeCount = 0;
    started = false;
    for (TweenerProperty& p : properties) {
        if (reverse) std::swap(p.initialValue, p.finalValue);
        if (p.ptrValue) *p.ptrValue = p.initialValue;
    }
    // While timesRepeated exceeds repeat, it is the one counted down and repeat comes back
    // unchanged.
    if (repeat < timesRepeated) {
        --timesRepeated;
        return repeat;
    }
    // With repeat=2 and timesRepeated=-1 the answers are 1, 0, then -1, so the motion runs three
    // times before step finishes the tween.
    return --repeat;
}

Tweener::Tweener() {
    for (int i = 0; i < kTransitionCount; ++i) easings[i] = easingFor(i);
}

void Tweener::addTween(const TweenerParam& param) {
    TweenerParam copy = param;
    copy.timeCount = 0;
    // Only a positive delay opens a delay phase.
    copy.delayFinished = !(copy.delay > 0);
    for (TweenerProperty& p : copy.properties) {
        // Start values are read again when the tween is added, so the motion starts from the
        // variable's value at this moment, not at addProperty.
        if (p.ptrValue) p.initialValue = *p.ptrValue;
    }
    copy.total_properties = static_cast<int>(copy.properties.size());
    tweens.push_back(std::move(copy));
    total_tweens = static_cast<int>(tweens.size());
}

namespace {
// Pointers, delay and repeat are not compared, so tweens on different variables with equal timings
// and values match.
bool sameTween(const TweenerParam& a, const TweenerParam& b) {
    if (a.time != b.time || a.transition != b.transition || a.equation != b.equation) return false;
    if (a.properties.size() != b.properties.size()) return false;
    for (size_t i = 0; i < a.properties.size(); ++i) {
        if (a.properties[i].initialValue != b.properties[i].initialValue ||
            a.properties[i].finalValue != b.properties[i].finalValue)
            return false;
    }
    return true;
}
}  // namespace

void Tweener::removeTween(TweenerParam* param) {
    if (!param) return;
    for (auto it = tweens.begin(); it != tweens.end(); ++it) {
        if (!sameTween(*it, *param)) continue;
        // Only onCompleteFunction runs: listeners are not told and the variables keep their
        // current values.
        if (it->onCompleteFunction) it->onCompleteFunction(*it);
        tweens.erase(it);
        total_tweens = static_cast<int>(tweens.size());
        return;
    }
}

void Tweener::addListener(TweenerListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void Tweener::removeListener(TweenerListener* listener) { listeners.remove(listener); }

// Listeners first, then the one-shot plain callback, cleared together with the step callback so
// neither fires again, and last the final values.
void Tweener::finish(TweenerParam& param) {
    for (TweenerListener* l : listeners) l->onComplete(param);
    if (param.onCompleteCallBack) {
        param.onCompleteCallBack();
        param.onCompleteCallBack = nullptr;
        param.onStepCallBack = nullptr;
    }
    for (TweenerProperty& p : param.properties) {
        if (p.ptrValue) *p.ptrValue = p.finalValue;
    }
}

void Tweener::step(long now) {
    // If lastTime was never set, the first elapsed value equals now itself.
    const long elapsed = now - lastTime;
    for (auto it = tweens.begin(); it != tweens.end();) {
        TweenerParam& param = *it;
        // onStart comes before the first onStep; decreaseRepeat clears started, so each new pass
        // starts again with onStart.
        if (param.started) {
            for (TweenerListener* l : listeners) l->onStep(param);
        } else {
            for (TweenerListener* l : listeners) l->onStart(param);
            param.started = true;
            for (TweenerListener* l : listeners) l->onStep(param);
        }
        if (param.onStepFunction) param.onStepFunction(param);
        if (param.onStepCallBack) param.onStepCallBack();

        // Time advances before it is tested: counting steps with time=10, values are written at
        // counts 1 to 9 and the tenth step ends the pass.
        param.timeCount += param.useMilliSeconds ? static_cast<float>(elapsed) : 1.0f;

        if (!param.delayFinished) {
            // The count must pass the delay and then restarts at 0; no values are written during
            // the delay, including the step that ends it.
            if (param.timeCount > param.delay) {
                param.delayFinished = true;
                param.timeCount = 0;
            }
            ++it;
            continue;
        }

        if (param.timeCount < param.time && !param.properties.empty()) {
            Easing* easing = (param.transition >= 0 && param.transition < kTransitionCount)
                                 ? easings[param.transition]
                                 : nullptr;
            for (TweenerProperty& p : param.properties) {
                if (!p.ptrValue) continue;
                // The easing takes elapsed time, start value, change and duration: moving from 10
                // to 30 gives a change of 20.
                const float change = p.finalValue - p.initialValue;
                float value = 0;
                if (easing) {
                    switch (param.equation) {
                        case EASE_IN: value = easing->easeIn(param.timeCount, p.initialValue, change, param.time); break;
                        case EASE_OUT: value = easing->easeOut(param.timeCount, p.initialValue, change, param.time); break;
                        case EASE_IN_OUT:
                            value = easing->easeInOut(param.timeCount, p.initialValue, change, param.time);
                            break;
                        default: value = 0; break;
                    }
                }
                *p.ptrValue = value;
            }
            ++it;
            continue;
        }

        // A non-negative answer means another pass; decreaseRepeat has already reset the count and
        // the variables.
        if (param.decreaseRepeat() >= 0) {
            ++it;
            continue;
        }
        // The tween is over: this very tween leaves the list (not an equal-looking
        // one), and the walk goes on, so no other tween advances twice in one step.
        finish(param);
        // Runs after finish, so it sees the final values, and before the erase, while the element
        // is still valid.
        if (param.onCompleteFunction) param.onCompleteFunction(param);
        it = tweens.erase(it);
        total_tweens = static_cast<int>(tweens.size());
    }
    // Set after the walk, so every tween in one step advances by the same elapsed time.
    lastTime = now;
}

}  // namespace tween
