// SPDX-License-Identifier: GPL-3.0-or-later
// The find field of a receive view: a bar at the view's lower edge with what
// to search for, whether case matters, and what the search found. It reads
// the typed text in the view's form and asks for the next or previous match
// by its signals; the view searches and tells it the outcome. It knows no
// view.
#pragma once

#include "find_query.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // The form the view shows: only text has a case to match.
    void setForm(FindForm form);
    FindForm form() const { return form_; }
    // Asked before each search, so that an empty view is refused.
    void setViewIsEmpty(std::function<bool()> viewIsEmpty);

    // Shows the bar with its field focused and its text selected (Ctrl+F).
    void open();
    // Enter / F3 and Shift+F3, also for the view while the bar is open: reads
    // the field and asks for the match, or shows why it cannot be searched.
    void findNextMatch();
    void findPreviousMatch();
    // Esc, also for the view while the bar is open: stops a search under
    // way, or else hides the bar.
    void escape();

    QLineEdit* field() const { return field_; }
    QCheckBox* caseBox() const { return caseBox_; }
    QString countText() const;
    QString noteText() const;
    bool isSearching() const { return searching_; }

public slots:
    // "sucht…" while the view's search runs in slices; Esc then stops it.
    void setSearching(bool searching);
    // A match was found; `wrapped` if only from the other end of the bytes.
    void showFound(bool wrapped, bool forward);
    void showNotFound();
    void showCount(qint64 matches);

signals:
    void findNext(const QByteArray& pattern, bool caseSensitive);
    void findPrevious(const QByteArray& pattern, bool caseSensitive);
    // Esc while searching: the view drops its search.
    void stopRequested();
    // Esc otherwise: the bar has hidden itself; the view takes the focus back.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The typed query as bytes, or nothing after showing why not.
    std::optional<QByteArray> query();
    bool caseSensitive() const;
    void forgetOutcome();

    QLineEdit* field_;
    QCheckBox* caseBox_;
    QLabel* count_;
    QLabel* note_;
    FindForm form_ = FindForm::Text;
    std::function<bool()> viewIsEmpty_ = [] { return false; };
    bool searching_ = false;
};
