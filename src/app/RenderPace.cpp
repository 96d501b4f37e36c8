/*
 * Decides for each frame during a render whether to show a picture, and whether whole or only its
 * progress part, and whether to take another transcoder step, from the elapsed times and the
 * header's constants.
 */
#include "RenderPace.h"

namespace render_pace {

bool showsPicture(double sinceLastPicture, double framePeriod) {
    // At 60 fps (a period of 0.0167 s), 0.24 s since the last picture gives 0.2567 > 0.25, so the
    // picture is shown now.
    return sinceLastPicture < 0 || sinceLastPicture + framePeriod > kPictureInterval;
}

Picture framePicture(double sinceLastPicture, double framePeriod, int wholePicturesOwed) {
    if (!showsPicture(sinceLastPicture, framePeriod)) return Picture::keep;
    return wholePicturesOwed > 0 ? Picture::whole : Picture::progress;
}

bool takesAnotherStep(int stepsTaken, double spent, double timeLeft) {
    if (stepsTaken <= 0) return true;
    return timeLeft > 0 && spent < kMaxStepsTime;
}

}  // namespace render_pace
