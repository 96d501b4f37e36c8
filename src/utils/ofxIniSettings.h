#pragma once
// A small INI store: "key=value" lines, "#" and ";" comments, "[section]"
// headers (keys below read as "section.key") and "$(id)" references to keys
// read earlier, within bounds a damaged file cannot grow past. The file is
// parsed once; every write rewrites the file whole and leaves the in-memory
// map alone, so several stores on one file merge their writes.
//
// The file is the user's: it may be edited by hand, or written by another
// instance, while the program runs. A write therefore applies only the keys
// it was given to the file as it is at that moment, and never replaces a
// file it did not read whole: one that changed between the read and the
// replace is read again, and one found empty or cut short (another program
// in the middle of writing it) is left alone until it is whole again or has
// stayed so for a while. A key whose write failed or had to wait stays owed,
// and is written with the next write or by writeOwed, at most once a second
// while the writes fail.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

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

    // Rewrites the output file with key set to value (and every key still
    // owed); keys is not changed. True when the file holds the value now;
    // false when it stays owed (the failure is logged) or the file is never
    // written by this store (it could not be read).
    bool setString(const std::string& key, const std::string& value);
    // As setString, but the key is written only when the file does not hold
    // it at the moment of the write: a value already there, perhaps another
    // instance's, stays.
    bool setStringIfMissing(const std::string& key, const std::string& value);
    // Owes key the value (only where the file holds none, with onlyIfMissing)
    // without writing yet: the next setString or writeOwed writes every owed
    // key in one rewrite of the file. False when this store never writes it.
    bool oweString(const std::string& key, const std::string& value, bool onlyIfMissing = false);

    // Writes what is owed, when the last failed attempt is at least a second
    // ago; cheap when nothing is owed or no attempt is due. True when nothing
    // is owed afterwards.
    bool writeOwed();
    // Writes what is owed now, the spacing aside, waiting up to `wait` for a
    // file found cut short to be whole again (the program's last write).
    bool writeOwedNow(std::chrono::milliseconds wait);
    bool owes() const { return !owed.empty(); }
    // Why the last attempt to write failed; empty once a write succeeded (a
    // write that only waits for another program is no failure).
    const std::string& writeFailure() const { return failure; }

    // Replaces "$(id)" with the value of every id already in keys, as if each
    // were tried in ascending order (see IniReferenceExpander); a value that
    // would grow past the expander's bounds comes back as it is.
    std::string replaceVariables(std::string value);

    std::map<std::string, std::string> keys;
    std::string outputFilename;

    using Clock = std::chrono::steady_clock;
    // Seconds between two attempts while writes fail.
    static constexpr std::chrono::milliseconds kRetrySpacing{1000};
    // Between two looks at a file another program is writing.
    static constexpr std::chrono::milliseconds kWaitSpacing{200};
    // How long a file found empty or cut short must stay so before it is
    // taken as the user's new file.
    static constexpr std::chrono::milliseconds kCutShortSettles{2000};

    // What tells one version of a file from another.
    struct FileIdentity {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const FileIdentity& o) const {
            return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
                   modifiedNs == o.modifiedNs;
        }
        bool operator!=(const FileIdentity& o) const { return !(*this == o); }
    };

private:
    struct Owed {
        std::string key;
        std::string value;
        bool onlyIfMissing = false;
    };
    // Says once that the file cannot be read, and keeps writes off it from now on.
    void refuseWrites(const std::string& filename, const std::string& why);
    enum class Attempt { Done, Waits, Failed };
    // One attempt to write every owed key to the file.
    Attempt attemptWrite();
    bool writesRefused = false;

    // Keys not yet in the file, in the order they were given, each with its latest value.
    std::vector<Owed> owed;
    std::string failure;
    // No attempt before this, after one that failed or had to wait.
    Clock::time_point retryAt{};
    // The text this store last read whole or wrote: a file found shorter and
    // a beginning of it, or empty, is one being written just now.
    std::string knownText;
    // A file found cut short, and since when, until it changes.
    FileIdentity cutShort;
    Clock::time_point cutShortSince{};
};

// Removes the temporary files beside the settings file at path (and beside
// the file a link there leads to) that a write killed before its end left
// behind; a write that runs now, in another process, keeps its own.
void ofxRemoveLeftTemporaryFiles(const std::string& path);
// Tests stand in for another program with this: it runs in every write after
// the file was read and the new text written aside, just before the check
// that the path still holds the file read. Empty: nothing runs.
void ofxSetIniBeforeReplaceHook(std::function<void()> hook);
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
