#pragma once
// The toolkit's console texts, logged through ofLog under the module "kui" as
// plain lines (the text alone on the console). Callers and users see these
// texts unchanged, odd wording and spelling included: developers search the
// console for them.
namespace kui::messages {

constexpr const char* logModule = "kui";

// Helpers::kuiPath, at the toolkit's notice level:
// "loading path: <candidate> || <absolute> || <as given>"
constexpr const char* kLoadingPath = "loading path: ";
constexpr const char* kLoadingPathSeparator = " || ";
constexpr const char* kClearCacheLeaksFonts = "CLEAR CACHE NOT FOR REALLY IMPLEMENTED FOR FONTS. GOING TO LEAK";
// "Image: <name> not available. this is bad!"
constexpr const char* kImageMissingBefore = "Image: ";
constexpr const char* kImageMissingAfter = " not available. this is bad!";

// The root's debug keys and layout.
constexpr const char* kRule = "------------------------------------";
constexpr const char* kDumpingHierarchy = "DUMPING VIEW HIERACHY";
constexpr const char* kDebugPointBefore = "Set a debug point in ";
constexpr const char* kDebugPointAfter = " to inspect this element";
// "updating width width = <w>, height = <h>"
constexpr const char* kUpdatingWidth = "updating width width = ";
constexpr const char* kUpdatingHeight = ", height = ";
constexpr const char* kPixelScaling = "[ofxKestrelUI] updated pixel scaling factor to ";

}  // namespace kui::messages
