#include "ofxIniSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "IniReferenceExpander.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// The store's log texts. Callers and users see this text unchanged (tests and
// log readers match it), so it is written here word for word and nowhere else.
namespace messages {
std::string loading(const std::string& file) { return "ini.loadSettings(\"" + file + "\""; }
const char* const noFilename = "ofxIniSettings::no filename";
std::string fileNotFound(const std::string& file) { return "file not found: " + file; }
std::string cannotRead(const std::string& file, const std::string& why) {
    return "ofxIniSettings: cannot read '" + file + "' (" + why + "); settings are not saved, the defaults are used";
}
const char* const notARegularFile = "not a regular file";
std::string danglingLink(const std::string& target) { return "a link to '" + target + "', which does not exist"; }
std::string noOutputFile(const std::string& key) {
    return "ofxIniSettings::setString: outputFilename undefined; '" + key + "' is kept in memory only";
}
std::string recreating(const std::string& file) {
    return "ofxIniSettings: '" + file + "' is missing; creating it again";
}
std::string newKey(const std::string& key, const std::string& file) {
    return "ofxIniSettings: New key '" + key + "' created in '" + file + "'";
}
std::string notSaved(const std::string& key, const std::string& file, const std::string& why) {
    return "ofxIniSettings: could not save '" + key + "' to '" + file + "' (" + why + "); the file is unchanged";
}
std::string notSavedThroughLink(const std::string& key, const std::string& link, const std::string& file,
                                const std::string& why) {
    return "ofxIniSettings: could not save '" + key + "' to '" + file + "', where the link '" + link + "' leads (" +
           why + "); the file is unchanged";
}
std::string referencesTooLarge(const std::string& id, const std::string& file) {
    return "ofxIniSettings: '" + id + "' in '" + file + "' takes in more than " +
           std::to_string(IniReferenceExpander::maxTakenInPerValue / 1024) +
           " KiB through its $(...) references; it is kept as written";
}
std::string referencesTooDeep(const std::string& id, const std::string& file) {
    return "ofxIniSettings: '" + id + "' in '" + file + "' nests its $(...) references more than " +
           std::to_string(IniReferenceExpander::maxNesting) + " deep; it is kept as written";
}
std::string referencesSpent(const std::string& id, const std::string& file) {
    return "ofxIniSettings: the $(...) references in '" + file + "' take in more than " +
           std::to_string(IniReferenceExpander::maxTakenInPerFile >> 20) + " MiB; '" + id +
           "' and the values after it that refer to others are kept as written";
}
std::string referencesTooTangled(const std::string& id, const std::string& file) {
    return "ofxIniSettings: '" + id + "' in '" + file +
           "' forms its $(...) references out of one another too many times over to follow; it is kept as written";
}
std::string stillCutShort(const std::string& file) {
    return "ofxIniSettings: '" + file + "' is empty or cut short, as in the middle of another program's write; " +
           "it is written once it is whole again";
}
std::string takenAsIs(const std::string& file) {
    return "ofxIniSettings: '" + file + "' has stayed empty or cut short; it is taken as it is";
}
std::string savedAgain(const std::string& file) { return "ofxIniSettings: '" + file + "' is written again"; }
std::string removedLeftTemporary(const std::string& file) {
    return "ofxIniSettings: removed '" + file + "', left by a write that did not finish";
}
// Causes named inside notSaved.
std::string cannotCreateTemporary(const std::string& why) { return "cannot create a temporary file: " + why; }
std::string cannotWrite(const std::string& why) { return "cannot write: " + why; }
std::string cannotFlush(const std::string& why) { return "cannot flush: " + why; }
std::string cannotReplace(const std::string& why) { return "cannot replace the file: " + why; }
}  // namespace messages

bool isLineEndBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimLineEnd(const std::string& line) {
    size_t end = line.size();
    while (end > 0 && isLineEndBlank(line[end - 1])) --end;
    // A line of blanks only stays as it is; it holds no key either way.
    return end == 0 ? line : line.substr(0, end);
}

bool isComment(const std::string& line) { return line.empty() || line[0] == '#' || line[0] == ';'; }

std::string sectionName(const std::string& header) {
    return header.size() >= 2 ? header.substr(1, header.size() - 2) : std::string();
}

std::string qualifiedId(const std::string& section, const std::string& key) {
    return section.empty() ? key : section + "." + key;
}

// Line breaks in a value would start a new key or section on the next read.
std::string singleLine(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

// Some editors save UTF-8 with this mark first; it is no part of the first key.
const std::string utf8ByteOrderMark = "\xEF\xBB\xBF";

using FileIdentity = ofxIniSettings::FileIdentity;

FileIdentity identityOf(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return id;
}

// The file at path now (links followed); `exists` false when there is none.
FileIdentity identityAt(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? identityOf(st) : FileIdentity{};
}

// What reading a settings file found.
struct FileText {
    enum Outcome { Read, Missing, Unreadable } outcome = Missing;
    std::string text;            // the whole file after any byte-order mark, when Read
    bool byteOrderMark = false;  // the file began with one; a rewrite keeps it
    std::string why;             // the cause, when Unreadable
    FileIdentity identity;       // the file as it was before the read began, when Read
};

bool isBlank(const std::string& text) {
    for (char c : text)
        if (!isLineEndBlank(c)) return false;
    return true;
}

// Whether text is what another program leaves while it writes the file in
// place: empty, or the beginning of what the file held before.
bool looksCutShort(const std::string& text, const std::string& known) {
    if (isBlank(known)) return false;
    if (isBlank(text)) return true;
    return text.size() < known.size() && known.compare(0, text.size(), text) == 0;
}

// Where a path leads once its symbolic links are followed: the file a write
// must replace, so that a link (say, into a folder of dotfiles) stays a link
// and its file gets the text. `why` names a link that leads nowhere: to a
// missing file, or round in a loop.
struct LinkTarget {
    std::string path;
    std::string why;
};

LinkTarget followLinks(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int maxLinks = 40;  // as the kernel allows before ELOOP
    LinkTarget target{path, ""};
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (::lstat(target.path.c_str(), &st) != 0) {
            if (followed > 0 && errno == ENOENT) target.why = messages::danglingLink(target.path);
            return target;  // no file at the path itself: a write creates it there
        }
        if (!S_ISLNK(st.st_mode)) return target;
        if (followed == maxLinks) {
            target.why = std::strerror(ELOOP);
            return target;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(target.path, ec);
        if (ec) {
            target.why = ec.message();
            return target;
        }
        target.path = (next.is_absolute() ? next : fs::path(target.path).parent_path() / next).string();
    }
}

// Reads a regular file whole. Anything else at the path (a FIFO, a device, a
// folder) is never read: opening a FIFO alone would wait for a writer.
FileText readRegularFile(const std::string& path) {
    FileText file;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        file.outcome = FileText::Unreadable;
        // No such file, or a folder on the way is a file: nothing there to
        // lose, unless a link names the missing file.
        if (err == ENOENT || err == ENOTDIR) {
            file.why = followLinks(path).why;
            if (file.why.empty()) file.outcome = FileText::Missing;
            return file;
        }
        file.why = std::strerror(err);
        return file;
    }
    file.outcome = FileText::Unreadable;
    if (!S_ISREG(st.st_mode)) {
        file.why = messages::notARegularFile;
        return file;
    }
    // Non-blocking, and checked again once open, in case the path was swapped meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.outcome = errno == ENOENT || errno == ENOTDIR ? FileText::Missing : FileText::Unreadable;
        file.why = std::strerror(errno);
        return file;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.why = messages::notARegularFile;
        ::close(fd);
        return file;
    }
    file.identity = identityOf(st);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.why = std::strerror(errno);
            file.text.clear();
            ::close(fd);
            return file;
        }
        if (n == 0) break;
        file.text.append(buffer, size_t(n));
    }
    ::close(fd);
    file.outcome = FileText::Read;
    if (file.text.compare(0, utf8ByteOrderMark.size(), utf8ByteOrderMark) == 0) {
        file.byteOrderMark = true;
        file.text.erase(0, utf8ByteOrderMark.size());
    }
    return file;
}

// Calls visit with every line of text, as std::getline reads them: split at
// line feeds, a last line without a line feed included.
template <class Visit>
void forEachLine(const std::string& text, Visit visit) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The line end a file uses, as its first line ends: CRLF or LF (also for a
// file of one line without an end, or none).
std::string fileLineEnd(const std::string& text) {
    const size_t firstFeed = text.find('\n');
    return firstFeed != std::string::npos && firstFeed > 0 && text[firstFeed - 1] == '\r' ? "\r\n" : "\n";
}

// The mode a newly created file gets: 0666 less the process's umask. The umask
// is read from /proc, because reading it with umask() briefly changes it for
// every thread.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return mode_t(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode_t(0666 & ~mask);
}

// A write goes through a temporary file beside the file it replaces, named
// "." + the file's name + ".velmar-save-" + six letters or digits (mkstemp's):
// a name nobody gives a copy kept by hand. The writer holds a lock on it until
// it is renamed or removed, so a temporary file of that name that nobody holds,
// and that belongs to the user running the program, was left by a writer of
// ours that was killed.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".velmar-save-";
}
constexpr size_t kTemporarySuffixLength = 6;

bool isLeftTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Creates and locks a temporary file for path; -1 (errno set) when it cannot.
// One that another program's start-up removed between its creation and the
// lock is made again. On a file system without locks it is written unlocked.
int createLockedTemporary(const std::filesystem::path& target, std::string& tmp) {
    const std::string pattern = (target.parent_path() / (temporaryPrefix(target) + "XXXXXX")).string();
    for (int tries = 0; tries < 3; ++tries) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0) return -1;
        ::flock(fd, LOCK_EX);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_nlink > 0) {
            tmp = name.data();
            return fd;
        }
        ::close(fd);
    }
    errno = ENOENT;
    return -1;
}

std::function<void()>& beforeReplaceHook() {
    static std::function<void()> hook;
    return hook;
}

// What replacing a file came to: done, an error text, or the file at the
// path was no longer the one the contents were made from.
struct Replaced {
    std::string error;
    bool changedMeanwhile = false;
};

// Writes contents to path through a temporary file in the same folder, so the
// old file stays whole until the new one is complete, and only while path
// still holds the file `read` (the one the contents were made from). The
// caller follows a link to its file first, which is then replaced in its own
// folder. The temporary file never outlives the call.
Replaced replaceFileAtomically(const std::string& path, const std::string& contents, const FileIdentity& read) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::string tmp;
    const int fd = createLockedTemporary(target, tmp);
    if (fd < 0) return {messages::cannotCreateTemporary(std::strerror(errno))};
    // Removes the temporary file, closes it and names the cause.
    auto fail = [&](std::string (*what)(const std::string&)) {
        const int err = errno;
        ::unlink(tmp.c_str());
        ::close(fd);
        return Replaced{what(std::strerror(err))};
    };
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(messages::cannotWrite);
        }
        data += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0) return fail(messages::cannotFlush);
    // mkstemp makes the file private: give it the old file's permissions, or
    // for a new file the mode any newly created file gets.
    struct stat st {};
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? mode_t(st.st_mode & 07777) : newFileMode();
    ::fchmod(fd, mode);
    if (beforeReplaceHook()) beforeReplaceHook()();
    // Another program may have written the file since it was read: its text
    // is read again rather than replaced.
    if (identityAt(path) != read) {
        ::unlink(tmp.c_str());
        ::close(fd);
        return {"", true};
    }
    // Renamed while still open and locked, so no start-up takes it for a left one.
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(messages::cannotReplace);
    // The fsync above has already reported any error of the write: a close
    // after it has nothing left to lose.
    ::close(fd);
    return {};
}

}  // namespace

ofxIniSettings::ofxIniSettings(const std::string& path) { load(path, false, true); }

bool ofxIniSettings::load(std::string filename, bool clearFirst, bool setAsOutputFile) {
    if (setAsOutputFile) outputFilename = filename;
    const bool unnamed = filename.empty();
    if (!unnamed) filename = ofToDataPath(filename);
    ofLogVerbose() << messages::loading(filename);
    if (unnamed) {
        ofLogError() << messages::noFilename;
        return false;
    }
    const FileText file = readRegularFile(filename);
    if (file.outcome == FileText::Missing) {
        ofLogError() << messages::fileNotFound(filename);
        return false;
    }
    if (file.outcome == FileText::Unreadable) {
        refuseWrites(filename, file.why);
        return false;
    }
    if (setAsOutputFile) knownText = file.text;
    if (clearFirst) keys.clear();
    IniReferenceExpander expander(keys);
    bool fileSpentSaid = false;
    std::string section;
    forEachLine(file.text, [&](const std::string& raw) {
        std::string line = trimLineEnd(raw);
        if (isComment(line)) return;
        if (line[0] == '[') {
            section = sectionName(line);
            return;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        std::string id = qualifiedId(section, line.substr(0, eq));
        IniReferenceExpander::Result value = expander.expand(line.substr(eq + 1));
        switch (value.outcome) {
            case IniReferenceExpander::Outcome::Expanded: break;
            case IniReferenceExpander::Outcome::TooLarge:
                ofLogWarning() << messages::referencesTooLarge(id, filename);
                break;
            case IniReferenceExpander::Outcome::TooDeep:
                ofLogWarning() << messages::referencesTooDeep(id, filename);
                break;
            case IniReferenceExpander::Outcome::TooTangled:
                ofLogWarning() << messages::referencesTooTangled(id, filename);
                break;
            case IniReferenceExpander::Outcome::FileSpent:
                if (!fileSpentSaid) ofLogWarning() << messages::referencesSpent(id, filename);
                fileSpentSaid = true;
                break;
        }
        const auto stored = keys.insert_or_assign(std::move(id), std::move(value.text));
        if (stored.second) expander.keyAdded(*stored.first);
    });
    return true;
}

void ofxIniSettings::refuseWrites(const std::string& filename, const std::string& why) {
    if (!writesRefused) ofLogError() << messages::cannotRead(filename, why);
    writesRefused = true;
    failure = why;
}

std::string ofxIniSettings::replaceVariables(std::string value) {
    return IniReferenceExpander(keys).expand(value).text;
}

std::string ofxIniSettings::get(const std::string& key, const std::string& defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : v;
}

std::string ofxIniSettings::get(const std::string& key, const char* defaultValue) {
    return get(key, std::string(defaultValue ? defaultValue : ""));
}

int ofxIniSettings::get(const std::string& key, int defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofxToInteger(v);
}

float ofxIniSettings::get(const std::string& key, float defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofToFloat(v);
}

bool ofxIniSettings::get(const std::string& key, bool defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofxToBoolean(v);
}

bool ofxIniSettings::setString(const std::string& key, const std::string& value) {
    return oweString(key, value) && writeOwed();
}

bool ofxIniSettings::setStringIfMissing(const std::string& key, const std::string& value) {
    return oweString(key, value, true) && writeOwed();
}

bool ofxIniSettings::oweString(const std::string& key, const std::string& text, bool onlyIfMissing) {
    const std::string value = singleLine(text);
    if (outputFilename.empty()) {
        // Nowhere to write: the run goes on, and this store at least answers with the value.
        ofLogError() << messages::noOutputFile(key);
        if (!onlyIfMissing || keys.find(key) == keys.end()) keys[key] = value;
        return false;
    }
    outputFilename = ofToDataPath(outputFilename);
    if (writesRefused) return false;  // already said: this file is never written over

    auto it = std::find_if(owed.begin(), owed.end(), [&](const Owed& o) { return o.key == key; });
    if (it == owed.end()) {
        owed.push_back({key, value, onlyIfMissing});
    } else {
        // A value set outright stays set outright.
        it->value = value;
        it->onlyIfMissing = it->onlyIfMissing && onlyIfMissing;
    }
    return true;
}

bool ofxIniSettings::writeOwed() {
    if (owed.empty()) return true;
    if (writesRefused || Clock::now() < retryAt) return false;
    return attemptWrite() == Attempt::Done;
}

bool ofxIniSettings::writeOwedNow(std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        if (owed.empty()) return true;
        if (writesRefused) return false;
        const Attempt attempt = attemptWrite();
        if (attempt != Attempt::Waits) return attempt == Attempt::Done;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

ofxIniSettings::Attempt ofxIniSettings::attemptWrite() {
    // A file that changes between every read and replace is left for the next attempt.
    constexpr int kReadsPerAttempt = 5;
    const LinkTarget target = followLinks(outputFilename);
    for (int reads = 0; reads < kReadsPerAttempt; ++reads) {
        const Clock::time_point now = Clock::now();
        const FileText file = readRegularFile(outputFilename);
        if (file.outcome == FileText::Unreadable) {
            // Rewriting a file that could not be read would drop every other key in it.
            refuseWrites(outputFilename, file.why);
            return Attempt::Failed;
        }
        if (file.outcome == FileText::Read && looksCutShort(file.text, knownText)) {
            if (file.identity != cutShort) {
                if (!cutShort.exists) ofLogNotice() << messages::stillCutShort(outputFilename);
                cutShort = file.identity;
                cutShortSince = now;
            }
            if (now - cutShortSince < kCutShortSettles) {
                retryAt = now + kWaitSpacing;
                return Attempt::Waits;
            }
            // Left so for a while: the user's own file now.
            ofLogNotice() << messages::takenAsIs(outputFilename);
        }
        cutShort = {};

        // Each line with its own line end; a line the store writes gets the
        // file's, so a file saved with CRLF (as Windows editors do) stays CRLF.
        std::vector<std::string> lines;
        const std::string fileEnd = fileLineEnd(file.text);
        std::vector<bool> found(owed.size(), false);
        bool changesAnything = false;
        if (file.outcome == FileText::Read) {
            std::string section;
            forEachLine(file.text, [&](std::string line) {
                if (!isComment(line)) {
                    if (line[0] == '[') {
                        // Read the header as the reader does, so a stray blank or CR
                        // after "]" does not hide the section's keys from the writer.
                        section = sectionName(trimLineEnd(line));
                    } else {
                        size_t eq = line.find('=');
                        if (eq != std::string::npos) {
                            const std::string id = qualifiedId(section, line.substr(0, eq));
                            for (size_t i = 0; i < owed.size(); ++i) {
                                if (owed[i].key != id) continue;
                                found[i] = true;
                                if (owed[i].onlyIfMissing) break;
                                const bool endsInCarriageReturn = line.back() == '\r';
                                line = line.substr(0, eq) + "=" + owed[i].value + (endsInCarriageReturn ? "\r" : "");
                                changesAnything = true;
                                break;
                            }
                        }
                    }
                }
                lines.push_back(std::move(line) + "\n");
            });
            // A last line without a line end gets the file's.
            if (!file.text.empty() && file.text.back() != '\n') {
                std::string& last = lines.back();
                last.pop_back();
                if (last.empty() || last.back() != '\r') last += fileEnd;
                else last += "\n";
            }
        } else {
            // Deleted while running: start a fresh file rather than lose the write.
            ofLogWarning() << messages::recreating(outputFilename);
        }

        // New keys go on top, each above the one given before it.
        for (size_t i = 0; i < owed.size(); ++i) {
            if (found[i]) continue;
            lines.insert(lines.begin(), owed[i].key + "=" + owed[i].value + fileEnd);
            ofLogWarning("") << messages::newKey(owed[i].key, outputFilename);
            changesAnything = true;
        }
        if (!changesAnything) {
            // Every key was there already and is to be left as it is.
            owed.clear();
            knownText = file.text;
            return Attempt::Done;
        }

        std::string text;
        for (const auto& l : lines) text += l;
        const std::string contents = (file.byteOrderMark ? utf8ByteOrderMark : "") + text;
        const Replaced replaced = target.why.empty()
                                      ? replaceFileAtomically(target.path, contents, file.identity)
                                      : Replaced{messages::cannotReplace(target.why)};
        if (replaced.changedMeanwhile) continue;
        if (!replaced.error.empty()) {
            // The first failure of its kind is a warning; the same one again, a
            // second later and every second after, only a note.
            const bool again = replaced.error == failure;
            const std::string key = owed.back().key;
            if (target.path == outputFilename) {
                ofLog(again ? OF_LOG_VERBOSE : OF_LOG_WARNING) << messages::notSaved(key, outputFilename, replaced.error);
            } else {
                ofLog(again ? OF_LOG_VERBOSE : OF_LOG_WARNING)
                    << messages::notSavedThroughLink(key, outputFilename, target.path, replaced.error);
            }
            failure = replaced.error;
            retryAt = now + kRetrySpacing;
            return Attempt::Failed;
        }
        if (!failure.empty()) ofLogNotice() << messages::savedAgain(outputFilename);
        failure.clear();
        retryAt = {};
        owed.clear();
        knownText = text;
        return Attempt::Done;
    }
    retryAt = Clock::now() + kWaitSpacing;
    return Attempt::Waits;
}

void ofxSetIniBeforeReplaceHook(std::function<void()> hook) { beforeReplaceHook() = std::move(hook); }

void ofxRemoveLeftTemporaryFiles(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string full = ofToDataPath(path);
    std::vector<fs::path> files = {full};
    const LinkTarget target = followLinks(full);
    if (target.why.empty() && target.path != full) files.push_back(target.path);
    for (const fs::path& file : files) {
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        const std::string prefix = temporaryPrefix(file);
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!isLeftTemporaryName(name, prefix)) continue;
            const std::string left = it->path().string();
            // Only a regular file that no writer holds; never a link or a folder.
            const int fd = ::open(left.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat opened {}, there {};
            const bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
                              ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(left.c_str(), &there) == 0 &&
                              there.st_ino == opened.st_ino && there.st_dev == opened.st_dev;
            if (ours && ::unlink(left.c_str()) == 0) ofLogNotice() << messages::removedLeftTemporary(left);
            ::close(fd);
        }
    }
}

// Callers create the file when this says there is none, so it is false only
// when nothing at all is at the path: a file that cannot be looked at just
// now, or a link that leads nowhere, counts as there and is never written over.
bool ofxFileExists(const std::string& path) {
    if (path.empty()) return false;
    const std::string full = ofToDataPath(path);
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0) return true;
    if (errno != ENOENT && errno != ENOTDIR) return true;
    return ::lstat(full.c_str(), &st) == 0;
}

int ofxToInteger(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in.unsetf(std::ios::dec);  // no base flag: the prefix decides, as "%i" does
    int value = 0;
    in >> value;
    return value;
}

bool ofxToBoolean(const std::string& text) {
    return text == "true" || text == "True" || text == "TRUE" || text == "1";
}

std::string ofxToString(const std::string& value) { return value; }
std::string ofxToString(const char* value) { return value ? value : ""; }
std::string ofxToString(float value) { return ofToString(value); }
std::string ofxToString(double value) { return ofToString(value); }
std::string ofxToString(bool value) { return value ? "true" : "false"; }
std::string ofxToString(int value) { return ofToString(value); }
