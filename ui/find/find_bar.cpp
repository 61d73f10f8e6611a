// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_bar.h"

#include "find_field_menu.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), caseBox_(new QCheckBox(tr("Match case"), this)),
      count_(new QLabel(this)), note_(new QLabel(this))
{
    auto* label = new QLabel(tr("Find:"), this);
    label->setBuddy(field_);
    // Two rows, to fit a view's width: what to search for and what was
    // found, then the case rule and the note.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(label, 0, 0);
    layout->addWidget(field_, 0, 1, 1, 2);
    layout->addWidget(count_, 0, 3);
    layout->addWidget(caseBox_, 1, 0, 1, 2);
    layout->addWidget(note_, 1, 2, 1, 2);
    layout->setColumnStretch(2, 1);
    // A long message wraps rather than squeezing what is being typed.
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 16);
    note_->setWordWrap(true);
    // The bar keeps its height with a note or without: the view's rows
    // above it do not jump.
    note_->setMinimumHeight(note_->fontMetrics().lineSpacing());
    setFocusProxy(field_);
    setContextMenuPolicy(Qt::PreventContextMenu);  // not the view's beneath
    connect(field_, &QLineEdit::textChanged, this, &FindBar::forgetOutcome);
    field_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field_, &QLineEdit::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        fillFindFieldMenu(menu, *field_, form_ == FindForm::Text);
        menu.exec(field_->mapToGlobal(at));
    });
    connect(caseBox_, &QCheckBox::toggled, this, &FindBar::forgetOutcome);
}

void FindBar::setForm(FindForm form)
{
    form_ = form;
    // Numbers are bytes exactly: there is no case to ignore, and the note
    // takes the box's room, so that the bar stays two rows high over the
    // small decimal view.
    const bool text = form == FindForm::Text;
    caseBox_->setEnabled(text);
    caseBox_->setVisible(text);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->removeWidget(note_);
    grid->addWidget(note_, 1, text ? 2 : 0, 1, text ? 2 : 4);
    forgetOutcome();
}

void FindBar::setViewIsEmpty(std::function<bool()> viewIsEmpty) { viewIsEmpty_ = std::move(viewIsEmpty); }

void FindBar::open()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

QString FindBar::countText() const { return count_->text(); }

QString FindBar::noteText() const { return note_->text(); }

bool FindBar::caseSensitive() const { return form_ != FindForm::Text || caseBox_->isChecked(); }

std::optional<QByteArray> FindBar::query()
{
    const FindQuery query = findQuery(form_, field_->text(), viewIsEmpty_());
    if (!query.ok()) {
        count_->clear();
        note_->setText(query.error);
        return std::nullopt;
    }
    return query.pattern;
}

void FindBar::findNextMatch()
{
    if (const auto pattern = query())
        emit findNext(*pattern, caseSensitive());
}

void FindBar::findPreviousMatch()
{
    if (const auto pattern = query())
        emit findPrevious(*pattern, caseSensitive());
}

void FindBar::setSearching(bool searching)
{
    searching_ = searching;
    note_->setText(searching ? tr("searching…") : QString());
}

void FindBar::showFound(bool wrapped, bool forward)
{
    note_->setText(!wrapped  ? QString()
                   : forward ? tr("Reached the end, continued from the start")
                             : tr("Reached the start, continued from the end"));
}

void FindBar::showNotFound()
{
    count_->setText(tr("no match"));
    note_->clear();
}

void FindBar::showCount(qint64 matches)
{
    count_->setText(matches == 0 ? tr("no match") : tr("matches: %1").arg(matches));
}

// What was found was found for another text, or another case rule.
void FindBar::forgetOutcome()
{
    count_->clear();
    note_->clear();
}

void FindBar::escape()
{
    if (searching_) {
        searching_ = false;
        emit stopRequested();
        note_->setText(tr("Search stopped"));
        return;
    }
    hide();
    emit closed();
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3: shift ? findPreviousMatch() : findNextMatch(); break;
    case Qt::Key_Escape: escape(); break;
    // Nothing goes on to the view beneath: the arrows would move its caret.
    default: break;
    }
    event->accept();
}
