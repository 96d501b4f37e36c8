/*
 * Keeps an editable text as repaired UTF-8 in `text` and shows it through one TextAreaView inside
 * a scroll pane, while the textedit engine (editState) handles cursor, selection and undo.
 * commit() rebuilds three things from `text`: the font layout lines, the code point and byte
 * offset tables, and the per-line character counts. Every engine callback that edits `text` calls
 * commit() again, so these tables describe the current text before the engine's next index lookup.
 * keyPressed maps keys to engine commands and sends typed and pasted code points through the
 * onCharacterAdded filter. It then compares the undo history before and after the key to decide
 * whether to fire onTextChange.
 */
#include "TextArea.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "Helpers.h"
#include "KuiConfig.h"
#include "Root.h"
#include "TextAreaView.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofInput.h"
#include "ofTime.h"

namespace kui {

namespace {
// Code points compared against the engine's code point vector: 10 is the line feed that Return
// types and that indentSelection and the one-line filter look for.
constexpr unsigned int kLineBreak = 10;
constexpr unsigned int kTab = 9;

// Text from outside may hold broken sequences; they become U+FFFD.
std::string repaired(const std::string& s) {
    // Valid input comes back as it is, so commit() can repair on every layout without rebuilding
    // the string.
    if (utf8::is_valid(s.begin(), s.end())) return s;
    std::string out;
    utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(out));
    return out;
}

// The first `count` characters of s, cut at a character boundary. A byte that starts no
// sequence counts as a character of its own, so at most 4 x count bytes are kept and
// looked at, however long s is.
std::string leadingCharacters(const std::string& s, size_t count) {
    // A continuation byte has 10 in its top two bits.
    auto isContinuation = [&s](size_t i) { return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    size_t end = 0;
    for (size_t k = 0; k < count && end < s.size(); ++k) {
        ++end;
        // Each character is its lead byte plus up to three continuation bytes: for "aé" (bytes 61
        // C3 A9) a count of 1 stops after byte 0 and gives "a", while a count of 2 also takes C3
        // and A9 and gives the whole string.
        for (int more = 0; more < 3 && end < s.size() && isContinuation(end); ++more) ++end;
    }
    return s.substr(0, end);
}

// The bytes UTF-8 uses for c, e.g. 1 for 'a' and 2 for U+00E9; commit() sums these into
// byteOffsets, which matches the string only because the text was repaired first.
size_t encodedLength(unsigned int c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Keys that carry no character of their own: arrows, function keys, bare modifiers.
bool isNamedKey(int key) { return key >= 0xE000 && key <= 0xE0FF; }

// Refuses typed values beyond U+10FFFF, surrogate halves, DEL, the C1 range and most C0 controls;
// tab (9) gets through but line feed (10) does not, so Return goes to typeOrKeep directly instead
// of through here.
bool isRejectedCodepoint(unsigned int c) {
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c <= 8 || (c >= 10 && c <= 30) ||
           (c >= 127 && c <= 159);
}
}  // namespace

// With no window the copy is dropped.
std::function<void(const std::string&)> TextArea::setClipboard = [](const std::string& s) {
    if (auto window = ofGetWindowPtr()) window->setClipboardString(s);
};
// With no window this yields an empty string rather than no value, so a paste goes ahead and
// inserts nothing.
std::function<std::optional<std::string>()> TextArea::getClipboard = []() -> std::optional<std::string> {
    auto window = ofGetWindowPtr();
    return window ? window->readClipboardString() : std::string();
};

TextArea::TextArea(std::string initialText, float x, float y, float width, float height)
    : ScrollPane(x, y, width, height), fontSize(KuiConfig::fontSize), text(repaired(initialText)) {
    // A placeholder style; commit() sets its font, size and colour.
    style = ofxFontStashStyle("", 12);
    // The view is owned here and deleted in the destructor; it points back at this area for
    // drawing and touches.
    textView = new TextAreaView(0, 0, width, height);
    textView->textArea = this;
    textView->focusTransferable = false;
    textView->cursor = Cursor(Cursor::IBeam);
    view->add(textView);
    // Also owned here and deleted in the destructor; it is initialized before any engine call
    // reads it.
    editState = new STB_TexteditState();
    textedit::initialize(editState);
    focusTransferable = false;
    if (fontSize < 0) fontSize = KuiConfig::fontSize;
    // Wrap at the viewport's width from the first layout on.
    ScrollPane::commit();
    // Giving the view the viewport's width makes the first layout wrap where the text will be
    // shown.
    textView->width = viewportWidth;
    commit();
    // The caret starts at the end. layoutCharCount counts each line's characters plus one, so for
    // the single line "ab" it is 3, an index that getEditorCursorForIndex places after the last
    // character.
    editState->cursor = layoutCharCount;
}

TextArea::~TextArea() {
    // The view is detached from the view hierarchy before it is deleted.
    if (textView) {
        textView->remove();
        delete textView;
        textView = nullptr;
    }
    delete editState;
    editState = nullptr;
}

// ---- focus goes to the view ------------------------------------------------------

bool TextArea::hasFocus() { return textView->hasFocus(); }
bool TextArea::hasFocus(ofTouchEventArgs& touch) { return textView->hasFocus(touch); }
bool TextArea::requestFocus(ofTouchEventArgs& touch) { return textView->requestFocus(touch); }
// update() polls this to end an edit once the view has lost the keyboard focus.
bool TextArea::hasKeyboardFocus() { return textView->hasKeyboardFocus(); }
bool TextArea::requestKeyboardFocus() { return textView->requestKeyboardFocus(); }

// ---- text ---------------------------------------------------------------------------

std::vector<unsigned int> TextArea::utf8_to_utf32(const std::string& s) const {
    // Repairing first keeps utf8::next from throwing on broken sequences.
    const std::string valid = repaired(s);
    std::vector<unsigned int> out;
    // The byte count is an upper bound on the number of code points.
    out.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) out.push_back(utf8::next(it, valid.end()));
    return out;
}

size_t TextArea::utf8_strlen(const std::string& s) const {
    const std::string valid = repaired(s);
    return size_t(utf8::distance(valid.begin(), valid.end()));
}

std::vector<unsigned int> TextArea::fittingCodepoints(const std::string& s) const {
    // Cutting bytes before decoding bounds the work by maxLength, not by the size of s.
    return utf8_to_utf32(leadingCharacters(s, maxLength));
}

std::string TextArea::substr_utf8(size_t start, size_t count) const {
    // Reads byteOffsets, so the result is right only while commit() has built the tables for the
    // current text.
    if (count == 0 || text.empty()) return "";
    const size_t n = codepoints.size();
    if (start >= n) return "";
    // A request past the end is clamped: in "aéb" (byteOffsets 0, 1, 3), start 1 with count 5
    // becomes count 2 and yields bytes 1 to 4, which is "éb".
    count = std::min(count, n - start);
    const size_t from = byteOffsets[start];
    // The end is the next code point's first byte, or the end of the text after the last one.
    const size_t to = start + count < n ? byteOffsets[start + count] : text.size();
    return text.substr(from, to - from);
}

std::string TextArea::selectedText() const {
    // The engine may hold the ends in either order; the lower end and the distance give the same
    // range either way.
    const int a = std::min(editState->select_start, editState->select_end);
    const int length = std::abs(editState->select_end - editState->select_start);
    return substr_utf8(size_t(std::max(0, a)), size_t(length));
}

void TextArea::setText(std::string s) {
    // With every index up to layoutCharCount selected, the engine's paste deletes the whole text
    // and inserts cps in its place through the delete and insert callbacks, the filter and the
    // history, like any paste.
    editState->select_start = 0;
    editState->select_end = layoutCharCount;
    editState->cursor = layoutCharCount;
    const std::vector<unsigned int> cps = fittingCodepoints(s);
    textedit::paste(this, editState, cps.data(), int(cps.size()));
}

void TextArea::insertTextAtCursor(std::string s, bool select) {
    // The lower end of the selection is where the paste starts; it is read first because paste
    // moves the cursor and the selection.
    const int a = std::min(editState->select_start, editState->select_end);
    const std::vector<unsigned int> cps = fittingCodepoints(s);
    // The count that paste returns is the length of the inserted range.
    const int inserted = textedit::paste(this, editState, cps.data(), int(cps.size()));
    // Rebuilds the tables so the clamps below read the current code point count.
    commit();
    if (select && !text.empty()) {
        const int length = int(codepoints.size());
        // With select, the inserted text ends up selected: with a at 2 and 3 code points inserted,
        // the selection runs from 2 to 5, clamped to the text's length.
        editState->select_start = std::clamp(a, 0, length);
        editState->select_end = std::clamp(a + inserted, 0, length);
        scrollIntoView(getEditorCursorForIndex(editState->select_start).rect, true);
    }
}

std::vector<unsigned int> TextArea::filterCodepoints(const unsigned int* cps, size_t count, size_t limit) {
    std::vector<unsigned int> accepted;
    accepted.reserve(std::min(count, limit));
    // The loop ends once limit code points are accepted, so refused ones use up no room.
    for (size_t i = 0; i < count && accepted.size() < limit; ++i) {
        unsigned int c = cps[i];
        // A one-line field drops line feeds and carriage returns even when the history restores
        // them.
        if (singleLine && (c == kLineBreak || c == '\r')) continue;
        bool keep = true;
        // The history restores text as it was; the filter has seen it already.
        if (filterBypassed) {
            accepted.push_back(c);
            continue;
        }
        // Listeners run in order; those that are not boolean are called only for their effect, and
        // the first boolean one decides for c.
        for (auto& listener : onCharacterAdded.functions) {
            if (!listener.callable) continue;
            const bool answer = listener.callable(this, c);
            if (!listener.isBoolean()) continue;
            if (!answer) keep = false;
            break;  // a boolean answer ends the list either way
        }
        if (keep) accepted.push_back(c);
    }
    return accepted;
}

// ---- layout -------------------------------------------------------------------------

ofRectangle TextArea::textBox() {
    // The text's bounding box, placed inside this area by the two alignments.
    return Helpers::alignBox(this, boundingBox.width, boundingBox.height, horizontalAlign, verticalAlign);
}

void TextArea::commit() {
    Helpers::loadFont(fontName);
    // A pane that is not scrollable never scrolls on either axis.
    if (!scrollable) canScrollX = canScrollY = false;
    style.valid = true;
    style.fontSize = float(fontSize);
    style.color = fg;
    style.fontID = fontName;
    ofxFontStash2::Fonts* fonts = Helpers::getFontStash();
    // Text assigned directly to the public field is repaired here, so utf8::next below cannot
    // throw.
    text = repaired(text);
    // Only x and width are kept from these bounds; y and height are replaced by the "M" metrics
    // below.
    boundingBox = fonts->getTextBounds(text, style, 0, 0);
    // Until the view has a width there is no wrap width, and the older lines and tables stay as
    // they were.
    if (std::isnan(textView->width)) return;

    const float wrapWidth = wrapLines ? textView->width : ofxFontStash2::kNoWrapWidth;
    lines = fonts->layoutLines({ofxFontStash2::StyledText{text, style}}, wrapWidth, false);
    // An empty text still gets a line for the caret.
    if (lines.empty()) lines = fonts->layoutLines({ofxFontStash2::StyledText{" ", style}}, 10, false);

    // codepoints and byteOffsets run in parallel, with byteOffsets[i] the first byte of code point
    // i: "aé" gives 0x61 and 0xE9 with offsets 0 and 1.
    codepoints.clear();
    byteOffsets.clear();
    codepoints.reserve(text.size() * 3 / 2);
    byteOffsets.reserve(text.size() * 3 / 2);
    size_t offset = 0;
    for (auto it = text.begin(); it != text.end();) {
        const unsigned int c = utf8::next(it, text.end());
        codepoints.push_back(c);
        byteOffsets.push_back(offset);
        offset += encodedLength(c);
    }

    // Per-line counts come from the layout's elements, and layoutCharCount adds one for each line,
    // so lines of 3 and 2 counted characters give 7.
    lineCharCounts.clear();
    layoutCharCount = 0;
    for (const auto& line : lines) {
        int count = 0;
        for (const auto& e : line.elements) count += int(e.codepointCount);
        lineCharCounts.push_back(count);
        layoutCharCount += count + 1;
    }

    // Height and top come from "M", so the box keeps one line's height whatever the text holds.
    const ofRectangle m = fonts->getTextBounds("M", style, 0, 0);
    boundingBox.y = m.y;
    boundingBox.height = m.height;

    float lowestBaseline = 0;
    for (const auto& line : lines) {
        for (const auto& e : line.elements) lowestBaseline = std::max(lowestBaseline, e.baseline);
    }
    // The content reaches the lowest baseline, plus a third of M's height when scrollable, minus
    // M's top offset: a baseline of 40 with M 12 high at y -12 gives 40 + 4 + 12 = 56, which is
    // then raised to minHeight if lower.
    float contentHeight = lowestBaseline + (scrollable ? m.height / 3 : 0) - m.y;
    contentHeight = std::max(contentHeight, minHeight);

    textView->width = viewportWidth;
    // With autoHeight both the view and the area take the content's height; otherwise the view is
    // at least as high as the viewport, and a change in its height asks the root for a new layout.
    if (autoHeight != 0) {
        textView->height = contentHeight;
        height = contentHeight;
    } else {
        const float before = textView->height;
        textView->height = std::max(contentHeight, viewportHeight);
        if (textView->height != before && Root::INSTANCE) Root::INSTANCE->needsLayout = true;
    }
    // Recomputes the viewport for the new content size, which can change viewportWidth.
    ScrollPane::commit();

    // The viewport changed (a resize): lay out once more at the new width.
    if (wrapLines && textView->width != viewportWidth && recommitDepth < 2) {
        // recommitDepth stops the re-layout after two nested passes, so a width that keeps
        // changing cannot recurse without end.
        ++recommitDepth;
        commit();
        --recommitDepth;
    }
}

void TextArea::update() {
    ScrollPane::update();
    if (editing && !hasKeyboardFocus()) endEdit();
    // Keeps the style in step with the public font and colour fields between commits.
    style.fontSize = float(fontSize);
    style.color = fg;
    style.fontID = fontName;
}

void TextArea::sizeToFit(float extraWidth, float extraHeight) {
    // commit() runs first so boundingBox describes the current text; its height is the one-line
    // "M" height.
    commit();
    width = extraWidth + boundingBox.width;
    height = extraHeight + boundingBox.height;
    layout();
}

void TextArea::sizeToFitWidth(float extraWidth) {
    commit();
    width = extraWidth + boundingBox.width;
    layout();
}

void TextArea::sizeToFitHeight(float extraHeight) {
    commit();
    height = extraHeight + boundingBox.height;
    layout();
}

ofRectangle TextArea::box(float padding) { return box(padding, padding, padding, padding); }
ofRectangle TextArea::box(float vertical, float horizontal) { return box(vertical, horizontal, vertical, horizontal); }
ofRectangle TextArea::box(float top, float horizontal, float bottom) { return box(top, horizontal, bottom, horizontal); }

ofRectangle TextArea::box(float top, float right, float bottom, float left) {
    // Uses the same origin shift (aligned x minus boundingBox.x) as the caret geometry; a padding
    // of 4 around a 100 by 16 box gives 108 by 24.
    const ofRectangle r = textBox();
    return ofRectangle(r.x - boundingBox.x - left, r.y - top, left + boundingBox.width + right,
                       top + boundingBox.height + bottom);
}

// ---- engine callbacks ------------------------------------------------------------------

void TextArea::layout_func_impl(StbTexteditRow* row, int start) {
    // The engine asks for the row that begins at character index start; the loop walks the lines,
    // summing their counts and heights, to the first line that starts at or after it.
    const ofRectangle r = textBox();
    int lineStart = 0;
    float y = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lineStart >= start) {
            const auto& line = lines[k];
            row->num_chars = lineCharCounts[k];
            // The row runs from the line's first element across the line's width, and its top is
            // the box top plus the heights of the lines above.
            row->x0 = r.x + (line.elements.empty() ? 0 : line.elements[0].x);
            row->x1 = row->x0 + line.width;
            row->baseline_y_delta = 0;
            row->ymin = r.y + y;
            row->ymax = row->ymin + line.height;
            return;
        }
        lineStart += lineCharCounts[k];
        y += lines[k].height;
    }
    // Past the last line the engine gets an empty row, 10 high, across the whole box.
    row->num_chars = 0;
    row->x0 = r.x;
    row->x1 = r.x + r.width;
    row->baseline_y_delta = 0;
    row->ymin = y;
    row->ymax = y + 10;
}

float TextArea::layout_width_impl(int rowStart, int k) {
    // A character's width is the caret x after it minus the caret x before it.
    return getEditorCursorForIndex(rowStart + k + 1).rect.x - getEditorCursorForIndex(rowStart + k).rect.x;
}

void TextArea::delete_chars_impl(int pos, int n) {
    // Empty or negative requests change nothing.
    if (n <= 0 || text.empty() || pos < 0) return;
    const size_t count = codepoints.size();
    // Code point indices become byte offsets, and indices at or past the end map to the end of the
    // text: in "aéb", pos 1 with n 1 erases bytes 1 to 3, which is "é".
    const size_t from = size_t(pos) < count ? byteOffsets[size_t(pos)] : text.size();
    const size_t to = size_t(pos + n) < count ? byteOffsets[size_t(pos + n)] : text.size();
    if (to <= from) return;
    text.erase(from, to - from);
    // The rebuilt tables let the engine's next index refer to the shortened text.
    commit();
}

int TextArea::insert_chars_impl(int pos, const unsigned int* chars, int n) {
    size_t bytePos;
    // pos is clamped: 0 or below inserts at the front, and past the last code point appends.
    if (pos <= 0) bytePos = 0;
    else if (size_t(pos) < codepoints.size()) bytePos = byteOffsets[size_t(pos)];
    else bytePos = text.size();
    bytePos = std::min(bytePos, text.size());

    // Only what still fits is looked at, so the work is bounded by the field, not the input.
    const size_t held = codepoints.size();
    // With maxLength 1000 and 998 held, at most 2 code points are taken; a full field takes none.
    const size_t room = maxLength > held ? maxLength - held : 0;
    const std::vector<unsigned int> accepted = filterCodepoints(chars, size_t(std::max(0, n)), room);
    std::string bytes;
    for (unsigned int c : accepted) {
        // Values outside Unicode's range and surrogates become U+FFFD before encoding, since
        // utf8::append throws on them.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        utf8::append(char32_t(c), std::back_inserter(bytes));
    }
    // Zero tells the engine nothing was inserted, and the text and tables stay as they were.
    if (accepted.empty()) return 0;
    text.insert(bytePos, bytes);
    commit();
    return int(accepted.size());
}

// ---- caret geometry ----------------------------------------------------------------------

TextArea::EditorCursor TextArea::getEditorCursorForIndex(int index) {
    EditorCursor cursor;
    // With no lines yet there is nothing to measure, so the cursor stays invalid.
    if (lines.empty()) return cursor;
    const ofRectangle r = textBox();
    // ox and oy move layout coordinates into the view, the same shift the view's drawing uses.
    const float ox = r.x - boundingBox.x, oy = r.y - boundingBox.y;
    ofxFontStash2::Fonts* fonts = Helpers::getFontStash();

    int lineStart = 0;
    float y = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const auto& line = lines[k];
        const int count = lineCharCounts[k];
        // Line k covers indices lineStart to lineStart + count - 1, so an index equal to a line's
        // end falls into the next line's range.
        if (index >= lineStart && index < lineStart + count) {
            int elementStart = lineStart;
            for (size_t e = 0; e < line.elements.size(); ++e) {
                const auto& element = line.elements[e];
                const int elementCount = int(element.codepointCount);
                if (index >= elementStart && index < elementStart + elementCount) {
                    float before = 0;
                    const int prefix = index - elementStart;
                    // The caret's offset inside the element is the right edge of the measured
                    // bounds of the element's first prefix code points.
                    if (prefix > 0) {
                        const std::string& s = element.content.text;
                        auto end = s.begin();
                        utf8::unchecked::advance(end, prefix);
                        const ofRectangle b =
                            fonts->getTextBounds(std::string(s.begin(), end), element.content.style, 0, 0);
                        before = b.x + b.width;
                    }
                    cursor.valid = true;
                    cursor.line = int(k);
                    cursor.element = int(e);
                    cursor.rect = ofRectangle(ox + element.x + before, float(oy + y - 0.9 * double(line.height)), 0,
                                              line.height);
                    return cursor;
                }
                elementStart += elementCount;
            }
        }
        lineStart += count;
        y += line.height;
    }

    // At or past the end: after the last element, in the last line's band.
    const auto& last = lines.back();
    if (last.elements.empty()) return cursor;
    const auto& element = last.elements.back();
    // After the loop y is the total height, so the last line begins one line height above it.
    const float lastLineTop = y - last.height;
    cursor.valid = true;
    cursor.line = int(lines.size()) - 1;
    cursor.element = int(last.elements.size()) - 1;
    cursor.rect = ofRectangle(ox + element.area.x + element.area.width,
                              float(oy + lastLineTop - 0.9 * double(last.height)), 0, last.height);
    return cursor;
}

// ---- keys ---------------------------------------------------------------------------------

bool TextArea::typeCodepoint(unsigned int c) {
    if (isRejectedCodepoint(c)) return false;
    return typeOrKeep(c);
}

bool TextArea::typeOrKeep(unsigned int c) {
    // The engine deletes the selection before the filter sees the character: a refused one
    // puts the text, its selection and the history back as they were.
    const bool hadSelection = editState->select_start != editState->select_end;
    std::string textBefore;
    STB_TexteditState stateBefore{};
    // Without a selection a refused character has changed nothing, so only a selection needs the
    // snapshot.
    if (hadSelection) {
        textBefore = text;
        stateBefore = *editState;
    }
    if (textedit::typeCharacter(this, editState, c)) return true;
    if (hadSelection) {
        text = std::move(textBefore);
        // commit() runs before the state is restored so the tables match the restored text; the
        // copy also brings back the undo history held inside editState.
        commit();
        *editState = stateBefore;
    }
    return false;
}

void TextArea::indentSelection(bool unindent) {
    // The selection ends may come in either order.
    int a = editState->select_start, b = editState->select_end;
    if (a > b) std::swap(a, b);
    const int length = int(codepoints.size());
    a = std::clamp(a, 0, length);
    b = std::clamp(b, 0, length);
    while (a > 0 && codepoints[size_t(a - 1)] != kLineBreak) --a;
    editState->select_start = a;
    editState->select_end = b;
    editState->cursor = b;

    // Indenting adds a tab at the start and after each line feed, so "a\nb" becomes "\ta\n\tb";
    // unindenting removes one tab at each line start and leaves lines without one alone.
    std::string s = substr_utf8(size_t(a), size_t(b - a));
    if (unindent) {
        if (!s.empty() && s[0] == '\t') s.erase(0, 1);
        s = std::regex_replace(s, std::regex("\n\t"), "\n");
    } else {
        s = "\t" + std::regex_replace(s, std::regex("\n"), "\n\t");
    }
    // Pasting over the widened selection and selecting the result keeps the block selected for
    // another Tab.
    insertTextAtCursor(s, true);
}

bool TextArea::keyPressed(ofKeyEventArgs& key) {
    // A key restarts the blink so the caret shows at once.
    blinkStart = ofGetElapsedTimeMillis();
    editing = editing || hasKeyboardFocus();
    const StbUndoState& undo = editState->undostate;
    // The undo pointers and the newest record, taken before the key, show afterwards whether the
    // key changed the history.
    const short undoPoint = undo.undo_point, redoPoint = undo.redo_point;
    const StbUndoRecord recordBefore = undoPoint > 0 ? undo.undo_rec[undoPoint - 1] : StbUndoRecord{};

    const bool command = ofGetKeyPressed(OF_KEY_COMMAND);
    const bool shift = ofGetKeyPressed(OF_KEY_SHIFT);
    const bool option = ofGetKeyPressed(OF_KEY_ALT);
    const int shiftBit = shift ? textedit::kShift : 0;
    const int optionBit = option ? textedit::kOption : 0;
    bool typed = false;
    bool editEnded = false;

    switch (key.key) {
        case OF_KEY_LEFT:
            // Command moves to the line's ends; the shift and option bits go to the engine along
            // with the move.
            textedit::key(this, editState, (command ? textedit::kLineStart : textedit::kLeft) | shiftBit | optionBit);
            break;
        case OF_KEY_RIGHT:
            textedit::key(this, editState, (command ? textedit::kLineEnd : textedit::kRight) | shiftBit | optionBit);
            break;
        case OF_KEY_UP:
            // With Command, up and down jump to the text's ends and carry no shift bit, so they do
            // not extend the selection.
            textedit::key(this, editState, command ? textedit::kTextStart : (textedit::kUp | shiftBit | optionBit));
            break;
        case OF_KEY_DOWN:
            textedit::key(this, editState, command ? textedit::kTextEnd : (textedit::kDown | shiftBit | optionBit));
            break;
        case OF_KEY_HOME: textedit::key(this, editState, textedit::kLineStart | shiftBit | optionBit); break;
        case OF_KEY_END: textedit::key(this, editState, textedit::kLineEnd | shiftBit | optionBit); break;
        // The deletion keys pass option but not shift.
        case OF_KEY_BACKSPACE: textedit::key(this, editState, textedit::kBackspace | optionBit); break;
        case OF_KEY_DEL: textedit::key(this, editState, textedit::kDelete | optionBit); break;
        case OF_KEY_RETURN:
            // A one-line field keeps what it shows: Return never replaces its selection.
            if (!singleLine) typed = typeOrKeep(kLineBreak);
            else editEnded = true;
            break;
        case OF_KEY_PAGE_UP:
        case OF_KEY_PAGE_DOWN:
        // These keys do nothing but still count as handled.
        case OF_KEY_ESC: break;
        default: {
            if (command) {
                if (key.keycode == 65) {
                    editState->select_start = 0;
                    editState->select_end = layoutCharCount;
                    editState->cursor = layoutCharCount;
                } else if (key.key == 'z' || key.key == 'y' || key.key == 'Z') {
                    // The history restores text as it was; the filter has seen it already.
                    filterBypassed = true;
                    // Command+Z without shift undoes; Command+Shift+Z, a 'Z' key and Command+Y
                    // redo.
                    textedit::key(this, editState, key.key == 'z' && !shift ? textedit::kUndo : textedit::kRedo);
                    filterBypassed = false;
                } else if (key.key == 'x') {
                    // Cut copies the selection and then deletes it with the engine's delete key.
                    setClipboard(selectedText());
                    textedit::key(this, editState, textedit::kDelete);
                } else if (key.key == 'c') {
                    setClipboard(selectedText());
                } else if (key.key == 'v') {
                    std::optional<std::string> pasted = getClipboard();
                    // A paste that a bool listener answered true for inserts nothing, and a failed
                    // read gives no value and does nothing.
                    if (pasted && !onPaste.notify(*pasted)) {
                        const std::vector<unsigned int> cps = fittingCodepoints(*pasted);
                        textedit::paste(this, editState, cps.data(), int(cps.size()));
                    }
                } else {
                    // Other Command shortcuts are left unhandled for other responders.
                    return false;
                }
                break;
            }
            if (key.key == OF_KEY_TAB && singleLine) {
                // There is no next field: Tab leaves this one.
                if (hasKeyboardFocus()) Root::INSTANCE->keyboardResponder = nullptr;
                editEnded = true;
                break;
            }
            // Tab with a selection indents it and Shift+Tab unindents it; Tab without a selection
            // types a tab, which isRejectedCodepoint lets through.
            if (key.key == OF_KEY_TAB && editState->select_start != editState->select_end) {
                indentSelection(shift);
                break;
            }
            unsigned int c;
            // The event's code point is preferred; otherwise the key value is typed only when it
            // is positive and not a named key.
            if (key.codepoint != 0) c = key.codepoint;
            else if (key.key > 0 && !isNamedKey(key.key)) c = unsigned(key.key);
            else break;  // a key that types nothing
            typed = typeCodepoint(c);
            break;
        }
    }

    // A moved pointer or any changed field of the newest record counts as a text change, which
    // also catches an edit merged into the last record; cursor moves leave them all equal.
    const StbUndoRecord recordAfter = undo.undo_point > 0 ? undo.undo_rec[undo.undo_point - 1] : StbUndoRecord{};
    const bool historyChanged = undo.undo_point != undoPoint || undo.redo_point != redoPoint ||
                                recordAfter.where != recordBefore.where ||
                                recordAfter.insert_length != recordBefore.insert_length ||
                                recordAfter.delete_length != recordBefore.delete_length ||
                                recordAfter.char_storage != recordBefore.char_storage;
    // typed also counts an accepted character that the history comparison could miss.
    if (historyChanged || typed) onTextChange.notify(text);
    if (editEnded) endEdit();
    // Every handled key scrolls the caret into view, including moves.
    scrollIntoView(getEditorCursorForIndex(editState->cursor).rect, true);
    return true;
}

void TextArea::endEdit() {
    // A second end with no new edit does nothing, since only a key taken while the field is
    // focused sets editing again.
    if (!editing) return;
    editing = false;
    if (singleLine) onEditEnd.notify(text);
}

}  // namespace kui
