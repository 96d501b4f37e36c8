#pragma once
// A horizontal value slider drawn from atlas sprites. The value follows the
// touch while it is down; a mapper converts between value and track position.
#include <memory>
#include <string>
#include <vector>

#include "Container.h"
#include "EventHandler.h"

namespace kui {

class Slider : public Container {
public:
    // Converts between a value and a track position (0 left stop, 1 right stop).
    class Mapper {
    public:
        virtual ~Mapper() = default;
        virtual float toValue(Slider* slider, float position) = 0;
        virtual float toScreen(Slider* slider, float value) = 0;
    };

    class MapperLinear : public Mapper {
    public:
        float toValue(Slider* slider, float position) override;
        float toScreen(Slider* slider, float value) override;
    };

    Slider(float x, float y, float width, float height, float min, float max, float value);
    ~Slider() override;

    float min;
    float max;
    // Stored as given; clamped only by touches and setValueAndNotify.
    float value;
    std::shared_ptr<Mapper> mapper;
    EventHandler<float> onValueChange{this};

    // Distance from each end to the handle's centre at the stops.
    static int paddingLR;

    void draw() override;
    void touchDown(ofTouchEventArgs& touch) override;
    void touchMoved(ofTouchEventArgs& touch) override;
    void touchMovedOutside(ofTouchEventArgs& touch) override;
    void touchUp(ofTouchEventArgs&) override {}
    void touchDoubleTap(ofTouchEventArgs&) override {}

    // Clamps, stores and tells the listeners (also when unchanged).
    void setValueAndNotify(float v);

    // One atlas image of the track or the handle, in the slider's coordinates.
    struct Sprite {
        std::string name;
        ofRectangle rect;
    };
    // The images draw() queues, back to front, for the current value and size.
    std::vector<Sprite> getSprites();
};

}  // namespace kui
