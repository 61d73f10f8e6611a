// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_view.h"

#include "save_as_action.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <tuple>

void installTextViewAccessibility();

TextView::TextView(const ReceivedBytes& received, QWidget* parent)
    : QAbstractScrollArea(parent), lines_(received)
{
    installTextViewAccessibility();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    metrics_.setFont(font());
    lines_.onFlush([this](int newest) { showNewest(newest); });
    updateScrollBars();
}

void TextView::clear()
{
    setPlainText({});
}

void TextView::setPlainText(const QString& text)
{
    lines_.setText(text);
    caret_ = anchor_ = {};
    top_ = {};
    edited();
}

void TextView::select(TextPosition anchor, TextPosition caret)
{
    const auto valid = [this](TextPosition at) {
        at.line = std::clamp(at.line, 0, lines_.lines() - 1);
        at.column = std::clamp<qsizetype>(at.column, 0, lines_.lineLength(at.line));
        return at;
    };
    anchor_ = valid(anchor);
    caret_ = valid(caret);
    caretMoved(true);
}

QString TextView::selectedText() const
{
    return lines_.text(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

qsizetype TextView::offsetOf(TextPosition at) const
{
    qsizetype offset = 0;
    for (int i = 0; i < at.line; ++i)
        offset += lines_.lineLength(i) + 1;
    return offset + at.column;
}

TextPosition TextView::positionAt(qsizetype offset) const
{
    TextPosition at;
    for (; at.line < lines_.lines() - 1; ++at.line) {
        const qsizetype length = lines_.lineLength(at.line);
        if (offset <= length)
            break;
        offset -= length + 1;
    }
    at.column = std::clamp<qsizetype>(offset, 0, lines_.lineLength(at.line));
    return at;
}

// ---- Rows ----

qreal TextView::wrapWidth() const
{
    return std::max(1, viewport()->width() - 2 * margin);
}

int TextView::rowsInSight() const
{
    return std::max(1, static_cast<int>(viewport()->height() / metrics_.lineSpacing()));
}

const std::vector<qsizetype>& TextView::rowsOf(int line) const
{
    if (line != rowsLine_ || wrapWidth() != rowsWidth_) {
        metrics_.wrap(lines_.line(line), wrapWidth(), rows_);
        rowsLine_ = line;
        rowsWidth_ = wrapWidth();
    }
    return rows_;
}

int TextView::rowOf(TextPosition at) const
{
    const std::vector<qsizetype>& rows = rowsOf(at.line);
    return static_cast<int>(std::upper_bound(rows.begin(), rows.end(), at.column) - rows.begin()) - 1;
}

TextView::Row TextView::rowsBefore(Row from, int count) const
{
    while (count > 0 && (from.line > 0 || from.row > 0)) {
        if (from.row > 0) {
            const int step = std::min(count, from.row);
            from.row -= step;
            count -= step;
        } else {
            --from.line;
            from.row = static_cast<int>(rowsOf(from.line).size()) - 1;
            --count;
        }
    }
    return from;
}

TextView::Row TextView::rowsAfter(Row from, int count) const
{
    const int last = lines_.lines() - 1;
    while (count > 0) {
        const int rows = static_cast<int>(rowsOf(from.line).size());
        if (from.row + 1 < rows) {
            const int step = std::min(count, rows - 1 - from.row);
            from.row += step;
            count -= step;
        } else if (from.line < last) {
            from = {from.line + 1, 0};
            --count;
        } else {
            break;
        }
    }
    return from;
}

TextPosition TextView::inRow(Row row, qreal x) const
{
    const std::vector<qsizetype> rows = rowsOf(row.line);
    const auto r = static_cast<std::size_t>(row.row);
    const qsizetype from = rows[r];
    const QStringView line = lines_.line(row.line);
    const qsizetype to = r + 1 < rows.size() ? rows[r + 1] : line.size();
    qsizetype column = from + metrics_.columnAt(line.sliced(from, to - from), x);
    // The end of a wrapped row is the start of the next: stay on this one.
    if (column == to && r + 1 < rows.size() && column > from)
        --column;
    return {row.line, column};
}

qreal TextView::xOf(TextPosition at) const
{
    const std::vector<qsizetype>& rows = rowsOf(at.line);
    const qsizetype from = rows[static_cast<std::size_t>(rowOf(at))];
    return metrics_.width(lines_.line(at.line).sliced(from, at.column - from));
}

void TextView::updateScrollBars()
{
    const Row lastPage = rowsBefore({lines_.lines() - 1, static_cast<int>(rowsOf(lines_.lines() - 1).size()) - 1},
                                    rowsInSight() - 1);
    scrolling_ = true;
    verticalScrollBar()->setRange(0, lastPage.line);
    verticalScrollBar()->setPageStep(rowsInSight());
    scrolling_ = false;
    // A change or a new width may leave the top line fewer rows, or gone.
    Row top = top_;
    top.line = std::min(top.line, lines_.lines() - 1);
    top.row = std::min(top.row, static_cast<int>(rowsOf(top.line).size()) - 1);
    if (top != top_)
        setTop(top);
}

void TextView::setTop(Row top)
{
    top_ = top;
    scrolling_ = true;
    verticalScrollBar()->setValue(top.line);
    scrolling_ = false;
    viewport()->update();
}

void TextView::scrollContentsBy(int, int)
{
    if (!scrolling_)
        top_ = {verticalScrollBar()->value(), 0};
    viewport()->update();
}

void TextView::ensureVisible(TextPosition at)
{
    const Row row{at.line, rowOf(at)};
    if (row < top_) {
        setTop(row);
        return;
    }
    if (rowsAfter(top_, rowsInSight() - 1) < row)
        setTop(rowsBefore(row, rowsInSight() - 1));
}

QRect TextView::characterRect(TextPosition at) const
{
    const Row row{at.line, rowOf(at)};
    if (row < top_)
        return {};
    int y = 0;
    for (Row r = top_; r < row; r = rowsAfter(r, 1)) {
        y += static_cast<int>(metrics_.lineSpacing());
        if (y > viewport()->height())
            return {};
    }
    const QStringView line = lines_.line(at.line);
    const qreal width = at.column < line.size() ? metrics_.advance(line[at.column]) : 1;
    return QRectF(margin + xOf(at), y, width, metrics_.lineSpacing()).toAlignedRect();
}

TextPosition TextView::positionAtPoint(QPoint point) const
{
    const int down = std::max(0, point.y()) / static_cast<int>(metrics_.lineSpacing());
    return inRow(rowsAfter(top_, down), point.x() - margin);
}

// ---- Changes ----

void TextView::showNewest(int line)
{
    rowsLine_ = -1;
    if (line >= 0) {
        preedit_.clear();
        caret_ = anchor_ = {line, lines_.lineLength(line)};
        desiredX_ = -1;
    }
    updateScrollBars();
    viewport()->update();
    if (line >= 0) {
        ensureVisible(caret_);
        tellCaret();
    }
}

void TextView::edited()
{
    rowsLine_ = -1;
    desiredX_ = -1;
    updateScrollBars();
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
}

void TextView::caretMoved(bool keepSelection)
{
    if (!keepSelection)
        anchor_ = caret_;
    ensureVisible(caret_);
    restartBlink();
    viewport()->update();
    tellCaret();
}

void TextView::insert(const QString& text)
{
    const TextPosition from = std::min(anchor_, caret_);
    const bool told = QAccessible::isActive();
    const int at = told ? static_cast<int>(offsetOf(from)) : 0;
    const QString removed = told ? selectedText() : QString();
    caret_ = lines_.replace(from, std::max(anchor_, caret_), text);
    anchor_ = caret_;
    edited();
    if (told) {
        QAccessibleTextUpdateEvent event(this, at, removed, lines_.text(from, caret_));
        QAccessible::updateAccessibility(&event);
        tellCaret();
    }
}

void TextView::tellCaret()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(this, static_cast<int>(offsetOf(caret_)));
    QAccessible::updateAccessibility(&event);
}

void TextView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void TextView::cut()
{
    copy();
    deleteSelection();
}

// Asks whether the clipboard holds anything before asking for its text:
// under X nothing is there before anything was copied.
void TextView::paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data && !data->formats().isEmpty() && data->hasText())
        insert(data->text());
}

void TextView::deleteSelection()
{
    if (hasSelection())
        insert({});
}

// As in Qt's own memos, selecting everything leaves the view where it is.
void TextView::selectAll()
{
    anchor_ = {0, 0};
    caret_ = lines_.end();
    restartBlink();
    viewport()->update();
}

// ---- Keys ----

TextPosition TextView::wordStart(TextPosition at) const
{
    const QStringView line = lines_.line(at.line);
    while (at.column > 0 && !line[at.column - 1].isLetterOrNumber())
        --at.column;
    while (at.column > 0 && line[at.column - 1].isLetterOrNumber())
        --at.column;
    return at;
}

TextPosition TextView::wordEnd(TextPosition at) const
{
    const QStringView line = lines_.line(at.line);
    while (at.column < line.size() && !line[at.column].isLetterOrNumber())
        ++at.column;
    while (at.column < line.size() && line[at.column].isLetterOrNumber())
        ++at.column;
    return at;
}

TextPosition TextView::moved(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers & Qt::ControlModifier;
    TextPosition at = caret_;
    const int lastLine = lines_.lines() - 1;
    const auto verticalBy = [&](int rows) {
        if (desiredX_ < 0)
            desiredX_ = xOf(caret_);
        const Row from{at.line, rowOf(at)};
        const Row to = rows < 0 ? rowsBefore(from, -rows) : rowsAfter(from, rows);
        if (to == from)
            return rows < 0 ? TextPosition{0, 0} : lines_.end();
        return inRow(to, desiredX_);
    };
    switch (key) {
    case Qt::Key_Left:
        if (control)
            return at.column == 0 && at.line > 0 ? TextPosition{at.line - 1, lines_.lineLength(at.line - 1)}
                                                 : wordStart(at);
        if (at.column > 0)
            return {at.line, at.column - 1};
        return at.line > 0 ? TextPosition{at.line - 1, lines_.lineLength(at.line - 1)} : at;
    case Qt::Key_Right:
        if (control)
            return at.column == lines_.lineLength(at.line) && at.line < lastLine ? TextPosition{at.line + 1, 0}
                                                                                : wordEnd(at);
        if (at.column < lines_.lineLength(at.line))
            return {at.line, at.column + 1};
        return at.line < lastLine ? TextPosition{at.line + 1, 0} : at;
    case Qt::Key_Up:
        return verticalBy(-1);
    case Qt::Key_Down:
        return verticalBy(1);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int rows = rowsInSight() - 1;
        const TextPosition to = verticalBy(key == Qt::Key_PageUp ? -rows : rows);
        setTop(key == Qt::Key_PageUp ? rowsBefore(top_, rows) : rowsAfter(top_, rows));
        return to;
    }
    case Qt::Key_Home: {
        if (control)
            return {0, 0};
        return {at.line, rowsOf(at.line)[static_cast<std::size_t>(rowOf(at))]};
    }
    case Qt::Key_End: {
        if (control)
            return lines_.end();
        const std::vector<qsizetype>& rows = rowsOf(at.line);
        const auto next = static_cast<std::size_t>(rowOf(at)) + 1;
        return {at.line, next < rows.size() ? rows[next] - 1 : lines_.lineLength(at.line)};
    }
    default:
        return at;
    }
}

bool TextView::handleMovement(QKeyEvent* event)
{
    static const std::initializer_list<int> keys = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,
                                                    Qt::Key_Down,   Qt::Key_PageUp,   Qt::Key_PageDown,
                                                    Qt::Key_Home,   Qt::Key_End};
    if (std::find(keys.begin(), keys.end(), event->key()) == keys.end())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                          event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (!extend && hasSelection() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        !(modifiers & Qt::ControlModifier)) {
        // An arrow ends a selection at the side it points to.
        caret_ = event->key() == Qt::Key_Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
    } else {
        caret_ = moved(event->key(), modifiers);
    }
    if (!vertical)
        desiredX_ = -1;
    caretMoved(extend);
    return true;
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (handleMovement(event))
        ;
    else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (!hasSelection()) {
            const Qt::KeyboardModifiers none;
            caret_ = moved(event->key() == Qt::Key_Backspace ? Qt::Key_Left : Qt::Key_Right, none);
        }
        deleteSelection();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        insert(QStringLiteral("\n"));
    else if (const QString text = event->text();
             !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
             !(event->modifiers() & Qt::ControlModifier))
        insert(text);
    else
        return QAbstractScrollArea::keyPressEvent(event);
    event->accept();
}

// ---- Mouse ----

void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    preedit_.clear();
    caret_ = positionAtPoint(event->position().toPoint());
    desiredX_ = -1;
    dragging_ = true;
    word_ = {};
    caretMoved(event->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    dragPoint_ = event->position().toPoint();
    const bool outside = dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height();
    if (outside && !dragScroll_.isActive())
        dragScroll_.start(50, this);
    else if (!outside)
        dragScroll_.stop();
    dragTo(dragPoint_);
}

// Above or below the view a drag scrolls a row at a time, also while the
// pointer rests there.
void TextView::dragTo(QPoint point)
{
    if (point.y() < 0)
        setTop(rowsBefore(top_, 1));
    else if (point.y() >= viewport()->height())
        setTop(rowsAfter(top_, 1));
    point.setY(std::clamp(point.y(), 0, viewport()->height() - 1));
    caret_ = positionAtPoint(point);
    if (word_.first != word_.second) {
        if (caret_ < word_.first) {
            anchor_ = word_.second;
            caret_ = wordAt(caret_).first;
        } else {
            anchor_ = word_.first;
            caret_ = std::max(word_.second, wordAt(caret_).second);
        }
    }
    caretMoved(true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        dragScroll_.stop();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// The word at a position, or the one character there when it is not in a word.
std::pair<TextPosition, TextPosition> TextView::wordAt(TextPosition at) const
{
    const QStringView line = lines_.line(at.line);
    TextPosition from = at;
    TextPosition to = at;
    while (from.column > 0 && line[from.column - 1].isLetterOrNumber())
        --from.column;
    while (to.column < line.size() && line[to.column].isLetterOrNumber())
        ++to.column;
    if (from == to && to.column < line.size())
        ++to.column;
    return {from, to};
}

// A double click selects a word; dragging on from there selects whole words.
void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    std::tie(anchor_, caret_) = wordAt(positionAtPoint(event->position().toPoint()));
    word_ = {anchor_, caret_};
    dragging_ = true;
    caretMoved(true);
}

void TextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto shortcut = [](QKeySequence::StandardKey key) {
        return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    menu.addAction(tr("Cu&t") + shortcut(QKeySequence::Cut), this, &TextView::cut)->setEnabled(hasSelection());
    menu.addAction(tr("&Copy") + shortcut(QKeySequence::Copy), this, &TextView::copy)->setEnabled(hasSelection());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    menu.addAction(tr("&Paste") + shortcut(QKeySequence::Paste), this, &TextView::paste)
        ->setEnabled(data && !data->formats().isEmpty() && data->hasText());
    menu.addAction(tr("&Delete"), this, &TextView::deleteSelection)->setEnabled(hasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select &All") + shortcut(QKeySequence::SelectAll), this, &TextView::selectAll)
        ->setEnabled(lines_.lines() > 1 || lines_.lineLength(0) > 0);
    menu.addSeparator();
    addSaveAsAction(menu, this, [this] { return toPlainText(); });
    menu.exec(event->globalPos());
}

// ---- Input methods (and the composing of dead keys) ----

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->replacementLength() > 0 && !hasSelection()) {
        const qsizetype from = std::max<qsizetype>(0, caret_.column + event->replacementStart());
        anchor_ = {caret_.line, from};
        caret_.column = std::min(lines_.lineLength(caret_.line), from + event->replacementLength());
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0)
        insert(event->commitString());
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return characterRect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(caret_.column);
    case Qt::ImAnchorPosition:
        return static_cast<int>(anchor_.line == caret_.line ? anchor_.column : caret_.column);
    case Qt::ImSurroundingText:
        return lines_.line(caret_.line).toString();
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Caret ----

void TextView::restartBlink()
{
    caretShown_ = hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    dragging_ = false;
    dragScroll_.stop();
    restartBlink();
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == dragScroll_.timerId())
        return dragTo(dragPoint_);
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    caretShown_ = !caretShown_;
    viewport()->update();
}

// ---- Drawing ----

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(metrics_.font());
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QColor base = colours.color(QPalette::Base);
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    const qreal spacing = metrics_.lineSpacing();
    const int rows = rowsInSight() + 1;
    Row row = top_;
    for (int k = 0; k < rows; ++k) {
        const std::vector<qsizetype> starts = rowsOf(row.line);
        const QString line = lines_.line(row.line).toString();
        const auto r = static_cast<std::size_t>(row.row);
        const qsizetype start = starts[r];
        const bool lastRow = r + 1 == starts.size();
        const qsizetype end = lastRow ? line.size() : starts[r + 1];
        const QStringView shown = QStringView(line).sliced(start, end - start);
        const qreal y = k * spacing;
        const QPointF origin(margin, y + metrics_.ascent());
        painter.setPen(text);
        metrics_.draw(painter, origin, shown, base);

        // The selected part, drawn again over its highlight.
        const TextPosition rowStart{row.line, start};
        const TextPosition rowEnd{row.line, end};
        if (from < to && from <= rowEnd && to > rowStart) {
            const qsizetype a = from < rowStart ? start : from.column;
            const qsizetype b = to > rowEnd ? end : to.column;
            qreal left = margin + metrics_.width(shown.first(a - start));
            qreal right = margin + metrics_.width(shown.first(b - start));
            if (lastRow && to.line > row.line)
                right += metrics_.advance(u' ');  // the break is selected too
            const QRectF band(left, y, right - left, spacing);
            painter.fillRect(band, colours.color(QPalette::Highlight));
            painter.save();
            painter.setClipRect(band);
            painter.setPen(colours.color(QPalette::HighlightedText));
            metrics_.draw(painter, origin, shown, colours.color(QPalette::Highlight));
            painter.restore();
        }

        if (caret_.line == row.line && caret_.column >= start &&
            (caret_.column < end || lastRow)) {
            const qreal x = margin + metrics_.width(shown.first(caret_.column - start));
            if (!preedit_.isEmpty()) {
                const QRectF box(x, y, metrics_.width(preedit_), spacing);
                painter.fillRect(box, base);
                painter.setPen(text);
                metrics_.draw(painter, QPointF(x, origin.y()), preedit_, base);
                painter.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
            } else if (caretShown_) {
                painter.fillRect(QRectF(x, y, 1, spacing), text);
            }
        }
        const Row next = rowsAfter(row, 1);
        if (next == row)
            break;
        row = next;
    }
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        metrics_.setFont(font());
        rowsLine_ = -1;
        updateScrollBars();
    }
    QAbstractScrollArea::changeEvent(event);
}
