#pragma once
// What the program has to tell the user when no dialog can be opened for it
// (at the process limit the dialog library cannot start its threads): a bar
// across the top of the window, one line per message, over the panels. A
// click on the bar dismisses it; a new message shows it again. The
// application adds it to the Root once and keeps it in front. Main thread only.
#include <string>
#include <vector>

#include "Container.h"
#include "Label.h"

class NoticeBar : public kui::Container {
public:
    NoticeBar();
    ~NoticeBar() override;
    NoticeBar(const NoticeBar&) = delete;
    NoticeBar& operator=(const NoticeBar&) = delete;

    // Adds a line (a message already shown and not yet dismissed is not repeated).
    void tell(const std::string& message);
    // The lines shown, oldest first; empty once dismissed.
    std::vector<std::string> shownLines() const;

    void layout() override;
    void touchUp(ofTouchEventArgs&) override;

private:
    void dropLines();

    // Owned: a parent never deletes its children.
    std::vector<kui::Label*> lines;
};
