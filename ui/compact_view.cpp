#include "compact_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

CompactView::CompactView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

int CompactView::storedLines() const
{
    return static_cast<int>(starts_.size()) + 1;
}

QStringView CompactView::storedLine(int i) const
{
    if (i == static_cast<int>(starts_.size()))
        return last_;
    const auto begin = done_.begin() + starts_[i];
    const auto end = i + 1 < static_cast<int>(starts_.size()) ? done_.begin() + starts_[i + 1]
                                                              : done_.end();
    earlier_.resize(end - begin);
    std::copy(begin, end, earlier_.begin());
    return earlier_;
}

void CompactView::replaceLine(int i, const QString& text)
{
    caretLine_ = i;
    if (i == static_cast<int>(starts_.size())) {
        last_.resize(0);
        last_ += text;
        return;
    }
    // An earlier line: rare for a view that grows at its end, so the simple way.
    const QByteArray bytes = text.toLatin1();
    const auto begin = done_.begin() + starts_[i];
    const auto end = i + 1 < static_cast<int>(starts_.size()) ? done_.begin() + starts_[i + 1]
                                                              : done_.end();
    const auto oldLength = static_cast<qint64>(end - begin);
    const auto at = done_.erase(begin, end);
    done_.insert(at, bytes.begin(), bytes.end());
    for (auto k = static_cast<size_t>(i) + 1; k < starts_.size(); ++k)
        starts_[k] = static_cast<quint32>(starts_[k] + bytes.size() - oldLength);
    widest_ = std::max(widest_, lineWidth(text));
}

bool CompactView::appendInPlace(int i, QStringView more)
{
    if (i != static_cast<int>(starts_.size()))
        return false;
    last_ += more;
    caretLine_ = i;
    return true;
}

void CompactView::appendBreak()
{
    widest_ = std::max(widest_, lineWidth(last_));
    starts_.push_back(static_cast<quint32>(done_.size()));
    for (QChar c : std::as_const(last_))
        done_.push_back(static_cast<char>(c.toLatin1()));
    last_.resize(0);
    caretLine_ = static_cast<int>(starts_.size());
}

void CompactView::clear()
{
    done_.clear();
    done_.shrink_to_fit();
    starts_.clear();
    starts_.shrink_to_fit();
    last_.clear();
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
    text.reserve(static_cast<qsizetype>(done_.size() + starts_.size() + last_.size()));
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
    if (advancesFor_ != font().key()) {
        advancesFor_ = font().key();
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
