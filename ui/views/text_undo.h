// SPDX-License-Identifier: GPL-3.0-or-later
// What the person did to the text receive view's lines, to take back and do
// again. Typing runs on at the caret as one step, as do Backspaces and
// Deletes in a row; a line break, a paste, a cut or a drop is a step of its
// own. Received text is no edit of the person's: when it lands in a line an
// edit in the history touched, or in a later one, the history ends there,
// since taking an edit back would then take received characters with it.
#pragma once

#include "text_lines.h"

#include <QString>
#include <vector>

class TextUndo {
public:
    enum Kind { Typing, Backspace, Delete, Other };

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

    // Replaces from..to in lines by text as an edit of the person's, kept
    // to take back; returns where the text ends.
    TextPosition edit(TextLines& lines, TextPosition from, TextPosition to, const QString& text, Kind kind);
    // What taking back or doing again changed: from on, removed gave way
    // to the text up to end, where the caret goes.
    struct Change {
        TextPosition from;
        QString removed;
        TextPosition end;
    };
    // Takes the last edit back, or does the last one taken back again.
    Change undo(TextLines& lines);
    Change redo(TextLines& lines);
    // An edit not to merge with the next, as after the caret moved.
    void endStep() { merging_ = false; }
    // Lines from first on were written by the receive poll.
    void received(int first);
    void clear();

private:
    struct Step {
        TextPosition from;
        QString removed;
        QString inserted;
        TextPosition insertedEnd;  // while done
        TextPosition removedEnd;   // while undone
        Kind kind = Other;
    };
    Change retrace(TextLines& lines, std::vector<Step>& from, std::vector<Step>& to,
                   TextPosition Step::*shownEnd, QString Step::*put, TextPosition Step::*putEnd);
    void reachAfter(int line, qsizetype linesBefore, qsizetype linesAfter);

    std::vector<Step> done_;
    std::vector<Step> undone_;
    bool merging_ = false;
    // No edit kept touches a line after this one (-1: none is kept).
    int reach_ = -1;
};
