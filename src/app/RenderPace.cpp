#include "RenderPace.h"

namespace render_pace {

bool showsPicture(double sinceLastPicture, double framePeriod) {
    return sinceLastPicture < 0 || sinceLastPicture + framePeriod > kPictureInterval;
}

bool takesAnotherStep(int stepsTaken, double spent, double timeLeft) {
    if (stepsTaken <= 0) return true;
    return timeLeft > 0 && spent < kMaxStepsTime;
}

}  // namespace render_pace
