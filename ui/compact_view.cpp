#include "compact_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

CompactView::CompactView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

QStringView CompactView::earlierLine(int i) const
{
    done_.unpack(static_cast<std::size_t>(i), earlier_);
    return earlier_;
}

void CompactView::replaceLine(int i, const QString& text)
{
    caretLine_ = i;
    if (i == static_cast<int>(done_.lines())) {
        last_.assign(QStringView(text).utf16(), static_cast<size_t>(text.size()));
        return;
    }
    done_.replace(static_cast<std::size_t>(i), {QStringView(text).utf16(), static_cast<std::size_t>(text.size())});
    widest_ = std::max(widest_, lineWidth(text));
}

void CompactView::appendBreak()
{
    widest_ = std::max(widest_, lineWidth(last_));
    done_.append(last_);
    last_.clear();
    caretLine_ = static_cast<int>(done_.lines());
}

void CompactView::clear()
{
    done_.clear();
    last_ = {};
    widest_ = 0;
    caretLine_ = -1;
    allSelected_ = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString CompactView::toPlainText() const
{
    QString text;
    text.reserve(static_cast<qsizetype>(done_.characters() + done_.lines() + last_.size()));
    for (int i = 0; i < storedLines(); ++i) {
        if (i > 0)
            text += u'\n';
        text += storedLine(i);
    }
    return text;
}

// Shaping a whole line per received line would cost more than receiving
// it; the view's lines are plain characters, so their advances add up.
int CompactView::lineWidth(QStringView text) const
{
    if (!advancesMeasured_) {
        advancesMeasured_ = true;
        const QFontMetrics metrics(font());
        for (int c = 0; c < 128; ++c)
            advances_[c] = metrics.horizontalAdvance(QChar(c));
    }
    int width = 0;
    for (QChar c : text)
        width += c.unicode() < 128 ? advances_[c.unicode()] : fontMetrics().horizontalAdvance(c);
    return width;
}

int CompactView::rowsInSight() const
{
    return std::max(1, viewport()->height() / fontMetrics().lineSpacing());
}

void CompactView::updateScrollBars()
{
    const int widest = std::max(widest_, lineWidth(last_)) + 2 * margin;
    horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, storedLines() - rowsInSight()));
    verticalScrollBar()->setPageStep(rowsInSight());
}

void CompactView::showCaretLine()
{
    if (caretLine_ < 0)
        return;
    QScrollBar* rows = verticalScrollBar();
    if (caretLine_ < rows->value())
        rows->setValue(caretLine_);
    else if (caretLine_ >= rows->value() + rowsInSight())
        rows->setValue(caretLine_ - rowsInSight() + 1);
    const int caretX = margin + lineWidth(storedLine(caretLine_));
    QScrollBar* columns = horizontalScrollBar();
    if (caretX < columns->value())
        columns->setValue(std::max(0, caretX - viewport()->width() / 2));
    else if (caretX > columns->value() + viewport()->width() - margin)
        columns->setValue(caretX - viewport()->width() + margin);
}

void CompactView::flush()
{
    // Ten ticks a second with nothing received should cost nothing.
    if (caretLine_ < 0)
        return;
    updateScrollBars();
    showCaretLine();
    caretLine_ = -1;
    viewport()->update();
}

void CompactView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int first = verticalScrollBar()->value();
    const int last = std::min(storedLines(), first + rowsInSight() + 1);
    const int x = margin - horizontalScrollBar()->value();
    if (allSelected_)
        painter.setPen(palette().color(QPalette::HighlightedText));
    for (int i = first; i < last; ++i) {
        const int top = (i - first) * metrics.lineSpacing();
        const QString text = storedLine(i).toString();
        if (allSelected_)
            painter.fillRect(QRect(x, top, lineWidth(text) + metrics.averageCharWidth(),
                                   metrics.lineSpacing()),
                             palette().color(QPalette::Highlight));
        painter.drawText(x, top + metrics.ascent(), text);
    }
}

void CompactView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        advancesMeasured_ = false;
    QAbstractScrollArea::changeEvent(event);
}

void CompactView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CompactView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        allSelected_ = true;
        viewport()->update();
    } else if (event->matches(QKeySequence::Copy)) {
        if (allSelected_)
            copyAll();
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CompactView::mousePressEvent(QMouseEvent* event)
{
    if (allSelected_ && event->button() == Qt::LeftButton) {
        allSelected_ = false;
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CompactView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CompactView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, [this] { copyAll(); });
    copy->setEnabled(allSelected_);
    menu.addAction(tr("Select &All"), this, [this] {
        allSelected_ = true;
        viewport()->update();
    });
    menu.exec(event->globalPos());
}

void CompactView::copyAll() const
{
    QApplication::clipboard()->setText(toPlainText());
}
