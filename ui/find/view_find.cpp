// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_find.h"

#include "find_bar.h"
#include "received_search.h"
#include "search_runner.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QShortcut>

namespace {

QShortcut* shortcut(const QKeySequence& keys, QWidget& on, std::function<void()> pressed)
{
    auto* made = new QShortcut(keys, &on);
    made->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(made, &QShortcut::activated, &on, std::move(pressed));
    return made;
}

}  // namespace

ViewFind::ViewFind(QAbstractScrollArea& view, const ReceivedBytes& bytes, std::unique_ptr<FindPlaces> places)
    : QObject(&view), view_(view), bytes_(bytes), places_(std::move(places)), bar_(new FindBar(&view)),
      runner_(new SearchRunner(this))
{
    bar_->hide();
    bar_->setAutoFillBackground(true);
    QFont font = view.font();
    font.setBold(false);
    bar_->setFont(font);
    bar_->setViewIsEmpty([this] { return places_->isEmpty(); });
    bar_->installEventFilter(this);
    view_.installEventFilter(this);
    connect(bar_, &FindBar::findNext, this,
            [this](const QByteArray& pattern, bool caseSensitive) { find(pattern, caseSensitive, true); });
    connect(bar_, &FindBar::findPrevious, this,
            [this](const QByteArray& pattern, bool caseSensitive) { find(pattern, caseSensitive, false); });
    connect(bar_, &FindBar::stopRequested, runner_, &SearchRunner::stop);
    connect(bar_, &FindBar::closed, this, &ViewFind::closed);
    connect(bar_->field(), &QLineEdit::textChanged, this, &ViewFind::dropCount);
    connect(bar_->caseBox(), &QCheckBox::toggled, this, &ViewFind::dropCount);
    // Counting goes on quietly after a match was found: Esc then closes.
    connect(runner_, &SearchRunner::searchingChanged, this, [this](bool searching) {
        if (kind_ != Kind::Count)
            bar_->setSearching(searching);
    });
    connect(runner_, &SearchRunner::finished, this, &ViewFind::finished);

    // On the view and, as its child, the bar.
    shortcut(QKeySequence::Find, view_, [this] { open(); });
    shortcut(Qt::Key_F3, view_, [this] { findAgain(true); });
    shortcut(Qt::SHIFT | Qt::Key_F3, view_, [this] { findAgain(false); });
    escape_ = shortcut(Qt::Key_Escape, view_, [this] { bar_->escape(); });
    escape_->setEnabled(false);
}

ViewFind::~ViewFind() = default;

void ViewFind::open()
{
    bar_->setForm(places_->form());
    bar_->show();
    place();
    bar_->open();
    escape_->setEnabled(true);
}

void ViewFind::stop()
{
    runner_->stop();
    counted_.reset();
    bar_->setForm(places_->form());  // what it found is gone with the bytes
}

void ViewFind::setSlice(qint64 bytes) { runner_->setSlice(bytes); }

// F3 in the view: on with what the bar holds, the bar shown for its outcome.
void ViewFind::findAgain(bool forward)
{
    if (!bar_->isVisible()) {
        open();
        view_.setFocus(Qt::ShortcutFocusReason);
    }
    forward ? bar_->findNextMatch() : bar_->findPreviousMatch();
}

void ViewFind::find(const QByteArray& pattern, bool caseSensitive, bool forward)
{
    query_ = {pattern, caseSensitive};
    kind_ = forward ? Kind::Next : Kind::Previous;
    wrapped_ = false;
    skipped_ = -1;
    searchFrom(forward ? places_->nextFrom() : places_->previousBefore());
}

void ViewFind::searchFrom(qint64 at)
{
    const bytesearch::Pattern pattern(query_.pattern, query_.caseSensitive);
    const bytesearch::StoredBytes stored = storedBytes(bytes_);
    runner_->start(kind_ == Kind::Next ? bytesearch::Search::next(stored, pattern, at)
                                       : bytesearch::Search::previous(stored, pattern, at));
}

void ViewFind::finished(const bytesearch::Search& search)
{
    if (kind_ == Kind::Count) {
        counted_->matches = search.matches();
        bar_->showCount(search.matches());
        return;
    }
    found(search.found(), search.wrapped());
}

void ViewFind::found(qint64 at, bool wrapped)
{
    wrapped_ = wrapped_ || wrapped;
    if (at < 0 || at == skipped_) {
        bar_->showNotFound();
        return;
    }
    const bool forward = kind_ == Kind::Next;
    if (!places_->select(at, query_.pattern.size())) {
        // Bytes of a line edited since: on past them, after the events
        // waiting, however many such matches there are.
        if (skipped_ < 0)
            skipped_ = at;
        QMetaObject::invokeMethod(
            this, [this, next = forward ? at + 1 : at] { searchFrom(next); }, Qt::QueuedConnection);
        return;
    }
    bar_->showFound(wrapped_, forward);
    count();
}

// Once for a text, while nothing more is received.
void ViewFind::count()
{
    if (counted_ && counted_->query == query_ && counted_->size == bytes_.size()) {
        bar_->showCount(counted_->matches);
        return;
    }
    counted_ = Counted{query_, bytes_.size(), 0};
    kind_ = Kind::Count;
    runner_->start(bytesearch::Search::count(storedBytes(bytes_),
                                             bytesearch::Pattern(query_.pattern, query_.caseSensitive)));
}

// A count under way is for a text no longer asked for.
void ViewFind::dropCount()
{
    if (kind_ == Kind::Count && runner_->isRunning()) {
        runner_->stop();
        counted_.reset();
    }
}

void ViewFind::closed()
{
    dropCount();
    runner_->stop();
    escape_->setEnabled(false);
    places_->makeRoom(0);
    view_.setFocus(Qt::OtherFocusReason);
}

// Across the view's width beside its vertical scroll bar, at its lower
// edge; the view keeps its rows above.
void ViewFind::place()
{
    if (bar_->isHidden())
        return;
    const int width = view_.viewport()->width();
    const int height = bar_->hasHeightForWidth() ? bar_->heightForWidth(width) : bar_->sizeHint().height();
    places_->makeRoom(height);
    QWidget* viewport = view_.viewport();
    bar_->setGeometry(
        QRect(viewport->mapTo(bar_->parentWidget(), QPoint(0, viewport->height())), QSize(width, height)));
    bar_->raise();
}

bool ViewFind::eventFilter(QObject* watched, QEvent* event)
{
    const bool moved =
        watched == &view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move);
    // A longer note can take another row.
    const bool relaid = watched == bar_ && event->type() == QEvent::LayoutRequest;
    if (moved || relaid)
        place();
    return QObject::eventFilter(watched, event);
}
