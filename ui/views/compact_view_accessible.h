// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal receive view for screen readers: its text through Qt's
// accessibility text interface, and each tick's new numbers announced.
#pragma once

#include <QString>

class CompactView;
class CompactLines;

// Makes every CompactView readable as a read-only, multi-line text. Call it
// before the first view is shown; calling it again does nothing.
void installCompactViewAccessibility();

// After a tick: tells assistive technology what text the view gained since
// the last call (or that it was emptied), so a screen reader can follow the
// new numbers. While no assistive technology listens it costs nothing.
void announceNewText(CompactView& view);

// What a receive view gained between two looks, for a text that only grows
// at its end until it is emptied. It starts from an empty view.
class NewTextTracker {
public:
    struct Change {
        bool emptied = false;  // the view was emptied (and may hold new text)
        int position = 0;      // where the added text starts in the view's text
        QString added;         // the breaks as '\n'
        bool any() const { return emptied || !added.isEmpty(); }
    };
    // Compares lines, in the form shown, with the last look; the work is
    // the added lines'.
    Change look(const CompactLines& lines);
    // No one listened for a while: the next look takes what the view holds
    // then as known (a reader that starts listening reads it), and reports
    // nothing. That look goes through every line once.
    void lapse() { lapsed_ = true; }

private:
    int lines_ = 0;         // lineCount() at the last look
    qsizetype last_ = 0;    // the length of the last of those lines
    qsizetype offset_ = 0;  // where that line ends in the view's text
    bool lapsed_ = false;
};
