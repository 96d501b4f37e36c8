#pragma once
// A small INI store: "key=value" lines, "#" and ";" comments, "[section]"
// headers (keys below read as "section.key") and "$(id)" references to keys
// read earlier, within bounds a damaged file cannot grow past. The file is
// parsed once; every write rewrites the file whole and leaves the in-memory
// map alone, so several stores on one file merge their writes.
#include <map>
#include <string>

class ofxIniSettings {
public:
    ofxIniSettings() = default;
    explicit ofxIniSettings(const std::string& path);

    // Parses filename into keys; false when the name is empty, the file is
    // missing, or it cannot be read (then also: not a regular file). A file
    // that exists but cannot be read is reported once and never written over
    // by this store.
    bool load(std::string filename, bool clearFirst = false, bool setAsOutputFile = false);

    // A missing or empty value gives the default; a missing key is remembered
    // with an empty value (in memory only).
    std::string get(const std::string& key, const std::string& defaultValue);
    std::string get(const std::string& key, const char* defaultValue);
    int get(const std::string& key, int defaultValue);
    float get(const std::string& key, float defaultValue);
    bool get(const std::string& key, bool defaultValue);

    template <class T>
    void set(const std::string& key, T value);

    // Rewrites the output file with key set to value; keys is not changed.
    void setString(const std::string& key, const std::string& value);

    // Replaces "$(id)" with the value of every id already in keys, as if each
    // were tried in ascending order (see IniReferenceExpander); a value that
    // would grow past the expander's bounds comes back as it is.
    std::string replaceVariables(std::string value);

    std::map<std::string, std::string> keys;
    std::string outputFilename;

private:
    // Says once that the file cannot be read, and keeps writes off it from now on.
    void refuseWrites(const std::string& filename, const std::string& why);
    bool writesRefused = false;
};

// Removes the temporary files beside the settings file at path (and beside
// the file a link there leads to) that a write killed before its end left
// behind; a write that runs now, in another process, keeps its own.
void ofxRemoveLeftTemporaryFiles(const std::string& path);
// Whether something is at the path (a data-folder name is resolved first):
// false only for an empty path or when there is surely no file and no link.
bool ofxFileExists(const std::string& path);
// Integer with the base taken from its prefix: "0x1f" hex, "017" octal, else decimal.
int ofxToInteger(const std::string& text);
// True exactly for "true", "True", "TRUE" and "1".
bool ofxToBoolean(const std::string& text);

std::string ofxToString(const std::string& value);
std::string ofxToString(const char* value);
std::string ofxToString(float value);
std::string ofxToString(double value);
std::string ofxToString(bool value);
std::string ofxToString(int value);

template <class T>
void ofxIniSettings::set(const std::string& key, T value) {
    setString(key, ofxToString(value));
}
