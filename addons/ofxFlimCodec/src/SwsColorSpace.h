#pragma once
// The scaler's YUV<->RGB coefficients for a stream's colour space, so footage
// tagged BT.709 (or another standard) converts with its own matrix.
extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

inline const int* swsCoefficientsFor(AVColorSpace space) {
    switch (space) {
        case AVCOL_SPC_BT709:
        case AVCOL_SPC_FCC:
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
        case AVCOL_SPC_SMPTE240M:
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return sws_getCoefficients(int(space));
        default:
            return sws_getCoefficients(SWS_CS_DEFAULT);
    }
}
