#pragma once
// Editable multi-line text: a scroll pane whose content is one text view.
// The text is kept as UTF-8 and, for the editing engine, as code points;
// it is laid out in lines wrapped at the view's width.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "KuiTypes.h"
#include "ScrollPane.h"
#include "TextEditEngine.h"
#include "ofRectangle.h"
#include "ofxFontStash2.h"

namespace kui {

class TextAreaView;

// The engine's string: the text as code points.
class TextAreaInternal {
public:
    std::vector<unsigned int> codepoints;
};

class TextArea : public ScrollPane, public TextAreaInternal {
public:
    // Where a character index sits in the layout, with its caret rectangle.
    struct EditorCursor {
        bool valid = false;
        int line = -1;
        int element = -1;
        ofRectangle rect;
    };

    TextArea(std::string text, float x, float y, float width, float height);
    ~TextArea() override;

    HorizontalAlign horizontalAlign = H_ALIGN_LEFT;
    VerticalAlign verticalAlign = V_ALIGN_MIDDLE;
    int fontSize;
    std::string fontName;
    bool selectAllOnFocus = false;
    // Told the whole text after a key changed it.
    EventHandler<std::string> onTextChange{this};
    // Filter for every inserted code point: a bool listener answering false drops it.
    EventHandler<unsigned int> onCharacterAdded{this};
    // Told the clipboard's whole text at a paste (Command+V), before the field takes it in:
    // a bool listener answering true has dealt with the paste, and the field takes in
    // nothing of it (a field that holds one value takes a pasted value whole or not at all).
    EventHandler<std::string> onPaste{this};
    // The most code points the field holds. Text from outside (a paste, setText) is cut to
    // this many characters before it is decoded, and an insert takes in only what still fits,
    // so a clipboard of megabytes costs no more than a full field.
    static constexpr size_t kDefaultMaxLength = 1000;
    size_t maxLength = kDefaultMaxLength;
    // A one-line field: Return types nothing and leaves the text and its selection as shown
    // (they are already what the field holds), Tab gives up the keyboard focus, and line
    // breaks are not taken in.
    bool singleLine = false;
    // Told the whole text when the user is done with a one-line field: Return, Tab, or the
    // keyboard focus gone elsewhere (a click outside the field), seen at the next update.
    EventHandler<std::string> onEditEnd{this};
    float minHeight = 20;
    float autoHeight = 0;
    bool wrapLines = true;
    bool drawFocusFrame = true;
    bool scrollable = true;
    ofRectangle boundingBox;
    std::vector<size_t> byteOffsets;
    std::string text;
    ofxFontStashStyle style;
    std::vector<ofxFontStash2::StyledLine> lines;
    std::vector<int> lineCharCounts;
    int layoutCharCount = 0;
    STB_TexteditState* editState = nullptr;
    TextAreaView* textView = nullptr;
    uint64_t blinkStart = 0;  // milliseconds

    void update() override;
    void drawBackground() override { ScrollPane::drawBackground(); }
    void layout() override { ScrollPane::layout(); }
    bool keyPressed(ofKeyEventArgs& key) override;
    bool keyReleased(ofKeyEventArgs&) override { return true; }
    bool hasFocus() override;
    bool hasFocus(ofTouchEventArgs& touch) override;
    bool requestFocus(ofTouchEventArgs& touch) override;
    bool hasKeyboardFocus() override;
    bool requestKeyboardFocus() override;
    void commit() override;

    virtual void sizeToFit(float extraWidth = 0, float extraHeight = 0);
    virtual void sizeToFitWidth(float extraWidth = 0);
    virtual void sizeToFitHeight(float extraHeight = 0);
    virtual ofRectangle box(float padding);
    virtual ofRectangle box(float vertical, float horizontal);
    virtual ofRectangle box(float top, float horizontal, float bottom);
    virtual ofRectangle box(float top, float right, float bottom, float left);

    std::string getText() const { return text; }
    // Replaces the whole text as one undoable edit (filtered, not announced).
    void setText(std::string s);
    void insertTextAtCursor(std::string s, bool select);
    EditorCursor getEditorCursorForIndex(int index);

    std::vector<unsigned int> utf8_to_utf32(const std::string& s) const;
    size_t utf8_strlen(const std::string& s) const;
    // The bytes of code points [start, start + count) of the text.
    std::string substr_utf8(size_t start, size_t count) const;

    // Engine callbacks.
    void layout_func_impl(StbTexteditRow* row, int start);
    float layout_width_impl(int rowStart, int k);
    void delete_chars_impl(int pos, int n);
    int insert_chars_impl(int pos, const unsigned int* chars, int n);

    // The clipboard the shortcuts use; by default the window's. A read that
    // failed (the clipboard's owner did not answer) gives nothing, and the
    // paste then changes nothing.
    static std::function<void(const std::string&)> setClipboard;
    static std::function<std::optional<std::string>()> getClipboard;

protected:
    // The layout box of the text inside the text area.
    ofRectangle textBox();
    // Runs the character filter over cps, keeping what it accepts, at most `limit` of them.
    std::vector<unsigned int> filterCodepoints(const unsigned int* cps, size_t count, size_t limit);
    // Decodes text from outside, cut first to the most characters the field can hold.
    std::vector<unsigned int> fittingCodepoints(const std::string& s) const;
    void indentSelection(bool unindent);
    std::string selectedText() const;
    // False when the code point is refused (by the rules or the filter).
    bool typeCodepoint(unsigned int c);
    // Types c over the selection; when the filter refuses it, nothing changes.
    bool typeOrKeep(unsigned int c);

    // Tells onEditEnd once per edit: an edit begins with a key the focused field takes.
    void endEdit();

private:
    bool filterBypassed = false;
    bool editing = false;
    int recommitDepth = 0;
};

}  // namespace kui
