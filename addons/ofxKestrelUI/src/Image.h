#pragma once
// A picture inside the view: a texture loaded from a file, or any drawable
// the caller hands over, scaled to fit, to fill or at its own size.
//
// A large picture may be decoded on a thread of its own so the window shows
// sooner: its size is read from the file at once (so layouts are final), the
// texture is made on the first draw after the decode has finished. Only the
// decode runs off the main thread; the texture is made on the GL thread.
#include <future>
#include <string>
#include <thread>

#include "Container.h"
#include "KuiTypes.h"
#include "ofBaseDraws.h"
#include "ofTexture.h"

namespace kui {

class Image : public Container {
public:
    enum ScaleMode { SCALE_FIT = 0, SCALE_FILL = 1, SCALE_NONE = 2 };

    enum class Loading { Now, InBackground };

    // path is used as given (already resolved by the caller).
    Image(std::string path, float x, float y, float width, float height, Loading loading = Loading::Now);
    // Waits for a background decode still running.
    ~Image() override;

    // Drawn instead of the texture when set; not owned.
    ofBaseDraws* drawable = nullptr;
    ofTexture texture;
    HorizontalAlign horizontalAlign = H_ALIGN_CENTER;
    VerticalAlign verticalAlign = V_ALIGN_MIDDLE;
    // 0 fit inside, 1 fill, anything else the source's own size.
    int scaleMode = SCALE_FIT;

    void update() override {}
    void draw() override;
    void touchDown(ofTouchEventArgs&) override {}
    void touchMoved(ofTouchEventArgs&) override {}
    void touchUp(ofTouchEventArgs&) override {}
    void touchDoubleTap(ofTouchEventArgs&) override {}
    // Grows the height so the picture spans the full width at its aspect ratio.
    virtual void autoHeight();

    // Where the source is drawn, in the view's coordinates; all zero when
    // there is nothing to draw.
    ofRectangle getDrawRect();

    // The file's picture size in pixels: the texture's, or the size read
    // from the file while its pixels are still being decoded; 0 when the
    // file could not be read.
    float pictureWidth() const;
    float pictureHeight() const;
    // True while a background decode has not yet become the texture.
    bool isLoading() const { return pendingPixels.valid(); }

private:
    const ofBaseDraws* source() const;
    // Makes the texture once the background decode is done.
    void takeDecodedPicture();

    // Written by the decoding thread only through the future's result.
    std::future<ofPixels> pendingPixels;
    // Joined once its result is taken, or when the view goes.
    std::thread decoder;
    int fileWidth = 0, fileHeight = 0;
};

}  // namespace kui
