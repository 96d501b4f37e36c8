#include "ShaderLoader.h"

#include <sys/stat.h>

#include "Helpers.h"
#include "KuiConfig.h"
#include "ofAppRunner.h"
#include "ofLog.h"

namespace {
// Developers watch for this line on the console while they edit the shaders:
// callers and users see this text unchanged.
namespace messages {
constexpr const char* reloadBefore = "Reload ";
constexpr const char* reloadAfter = "... ";
}  // namespace messages

// A file that cannot be examined counts as time 0, so a missing file is not
// seen as changed on every check.
int64_t modificationSeconds(const ofFile& file) {
    struct stat info;
    if (::stat(file.getAbsolutePath().c_str(), &info) != 0) return 0;
    return int64_t(info.st_mtime);
}
}  // namespace

ShaderLoader::~ShaderLoader() {
    ofEvents().update.remove(this, &ShaderLoader::of_update, OF_EVENT_ORDER_BEFORE_APP);
    ofEvents().draw.remove(this, &ShaderLoader::of_draw, OF_EVENT_ORDER_AFTER_APP);
}

void ShaderLoader::load(std::string name) {
    fragFile = ofFile(kui::Helpers::kuiPath(name + ".frag"), ofFile::Reference, true);
    vertFile = ofFile(kui::Helpers::kuiPath(name + ".vert"), ofFile::Reference, true);
    if (!fragFile.exists()) {
        fragFile = ofFile(ofFilePath::join(kui::KuiConfig::dataPath, name + ".frag"), ofFile::Reference, true);
        vertFile = ofFile(ofFilePath::join(kui::KuiConfig::dataPath, name + ".vert"), ofFile::Reference, true);
    }
    // Adding replaces an earlier registration of the same object and method.
    ofEvents().update.add(this, &ShaderLoader::of_update, OF_EVENT_ORDER_BEFORE_APP);
    ofEvents().draw.add(this, &ShaderLoader::of_draw, OF_EVENT_ORDER_AFTER_APP);
}

void ShaderLoader::of_update(ofEventArgs&) {
    if (ofGetFrameNum() % 50 != 0 && fragTime != -1) return;
    const int64_t newFragTime = modificationSeconds(fragFile);
    const int64_t newVertTime = modificationSeconds(vertFile);
    if (newFragTime != fragTime || newVertTime != vertTime) {
        ofLogPlain(OF_LOG_NOTICE, "ShaderLoader") << messages::reloadBefore << vertFile.getAbsolutePath()
                                                  << messages::reloadAfter;
        if (shader.isLoaded()) shader.unload();
        // A failed compile is only logged; the program stays unloaded until a file changes.
        shader.load(vertFile.getAbsolutePath(), fragFile.getAbsolutePath(), "");
    }
    fragTime = newFragTime;
    vertTime = newVertTime;
}

void ShaderLoader::of_draw(ofEventArgs&) {}
