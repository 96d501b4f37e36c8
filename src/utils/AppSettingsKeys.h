#pragma once
// Every key the application keeps in its settings file, with the value used
// when the key is missing or empty: the one table every reader and writer of
// the settings uses (the start-up and exit code, the claim picker, the welcome
// dialog's close path, the audio settings panel and the dealer texts).
namespace settings_keys {

inline constexpr const char* showWelcomePanel = "showWelcomePanel";
inline constexpr bool showWelcomePanelDefault = true;

inline constexpr const char* claim = "claim";
inline constexpr const char* claimDefault = "Clarity in Motion";

inline constexpr const char* maskZoom = "mask_zoom";
inline constexpr float maskZoomDefault = 1.0f;
inline constexpr const char* logoSize = "logo_size";
inline constexpr float logoSizeDefault = 0.5f;
inline constexpr const char* logoVerticalPosition = "logo_vertical_position";
inline constexpr float logoVerticalPositionDefault = 0.5f;
inline constexpr const char* logoVertical = "logo_vertical";
inline constexpr const char* logoVerticalDefault = "middle";
inline constexpr const char* logoColor = "logo_color";
inline constexpr const char* logoColorDefault = "black";

inline constexpr const char* bufferSize = "bufferSize";
inline constexpr int bufferSizeDefault = 512;
inline constexpr const char* sampleRate = "sampleRate";
inline constexpr int sampleRateDefault = 44100;
inline constexpr const char* numBuffers = "numBuffers";
inline constexpr int numBuffersDefault = 4;
inline constexpr const char* deviceName = "deviceName";
inline constexpr const char* deviceNameDefault = "";
inline constexpr const char* autoDetect = "autoDetect";
inline constexpr bool autoDetectDefault = true;

inline constexpr const char* dealershipName = "dealership.name";
inline constexpr const char* dealershipNameDefault = "Dealer Name";
inline constexpr const char* dealershipStreet = "dealership.street";
inline constexpr const char* dealershipStreetDefault = "1234 Street Here";
inline constexpr const char* dealershipCity = "dealership.city";
inline constexpr const char* dealershipCityDefault = "Anycity";
inline constexpr const char* dealershipPhone = "dealership.phone";
inline constexpr const char* dealershipPhoneDefault = "123-456-7891";
inline constexpr const char* dealershipUrl = "dealership.url";
inline constexpr const char* dealershipUrlDefault = "www.velmar-dealer.example";

}  // namespace settings_keys
