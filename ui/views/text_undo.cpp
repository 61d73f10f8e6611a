// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_undo.h"

#include <algorithm>

namespace {

// The three marks a break may come as; text holding one neither joins the step before it nor lets
// the next edit join its own.
bool hasBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar::ParagraphSeparator);
}

}  // namespace

TextPosition TextUndo::edit(TextLines& lines, TextPosition from, TextPosition to, const QString& text,
                            Kind kind)
{
    // Read before the replace, which takes these characters out of lines.
    const QString removed = lines.text(from, to);
    const TextPosition end = lines.replace(from, to, text);
    reachAfter(from.line, to.line - from.line, end.line - from.line);
    // Undone steps hold positions in the text as it stood before this edit, so they can't be
    // replayed after it.
    undone_.clear();
    Step* last = done_.empty() ? nullptr : &done_.back();
    const bool mergeable = merging_ && last && last->kind == kind && kind != Other && !hasBreak(text)
                           && !hasBreak(removed) && !hasBreak(last->inserted) && !hasBreak(last->removed);
    // Typing over a selection opens a new step, since removed isn't empty, but what follows may
    // join it: "x" over "ab", then "y", leaves one step with removed "ab" and inserted "xy".
    if (mergeable && kind == Typing && removed.isEmpty() && from == last->insertedEnd) {
        last->inserted += text;
        last->insertedEnd = end;
    } else if (mergeable && kind == Backspace && text.isEmpty() && to == last->from
               && last->inserted.isEmpty()) {
        // Backspacing "c" then "b" from "abc" must give "bc", so the later removal goes in front
        // and from moves back with it.
        last->removed.prepend(removed);
        last->from = from;
        last->insertedEnd = from;
    } else if (mergeable && kind == Delete && text.isEmpty() && from == last->from
               && last->inserted.isEmpty()) {
        last->removed += removed;
    } else {
        // removedEnd stays unset until retrace first takes the step back and learns where the
        // restored text ends.
        done_.push_back({from, removed, text, end, {}, kind});
    }
    merging_ = kind != Other && !hasBreak(text);
    return end;
}

TextUndo::Change TextUndo::undo(TextLines& lines)
{
    return retrace(lines, done_, undone_, &Step::insertedEnd, &Step::removed, &Step::removedEnd);
}

TextUndo::Change TextUndo::redo(TextLines& lines)
{
    return retrace(lines, undone_, done_, &Step::removedEnd, &Step::inserted, &Step::insertedEnd);
}

// Takes the newest step of from, puts its text back in place of what it
// left, and keeps it on to.
TextUndo::Change TextUndo::retrace(TextLines& lines, std::vector<Step>& from, std::vector<Step>& to,
                                   TextPosition Step::*shownEnd, QString Step::*put,
                                   TextPosition Step::*putEnd)
{
    if (from.empty())
        return {lines.end(), {}, lines.end()};
    Step step = std::move(from.back());
    from.pop_back();
    Change change{step.from, lines.text(step.from, step.*shownEnd), {}};
    // Each direction records the end of what it puts in, which is the span the opposite direction
    // will replace.
    step.*putEnd = change.end = lines.replace(step.from, step.*shownEnd, step.*put);
    reachAfter(step.from.line, (step.*shownEnd).line - step.from.line, (step.*putEnd).line - step.from.line);
    to.push_back(std::move(step));
    merging_ = false;
    return change;
}

// A change at line that made linesBefore + 1 lines into linesAfter + 1
// moves every later line by the difference; the bound only ever grows by
// it, which errs towards ending the history early.
void TextUndo::reachAfter(int line, qsizetype linesBefore, qsizetype linesAfter)
{
    const auto grown = static_cast<int>(std::max<qsizetype>(0, linesAfter - linesBefore));
    reach_ = std::max(
        {reach_ < 0 ? -1 : reach_ + grown, line + static_cast<int>(std::max(linesBefore, linesAfter))});
}

void TextUndo::received(int first)
{
    merging_ = false;
    if (first >= 0 && reach_ >= first)
        clear();
}

void TextUndo::clear()
{
    done_.clear();
    undone_.clear();
    merging_ = false;
    reach_ = -1;
}
