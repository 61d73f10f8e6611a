// SPDX-License-Identifier: GPL-3.0-or-later
// Finding in a receive view: its find bar over the view's lower edge, opened
// by Ctrl+F or "Find…" in the view's context menu, and the search behind it.
// Enter or F3 finds the next match after the caret (or after the start of
// the selection, the match found last), Shift+F3 the previous one, going on from the other end; the match is
// selected and scrolled into sight, and the bar counts the matches. The
// search runs over the received bytes, a slice at a time, so a long one
// shows that it is searching and Esc stops it; Esc then closes the bar.
#pragma once

#include "find_query.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>

class CompactView;
class FindBar;
class QAbstractScrollArea;
class QShortcut;
class ReceivedBytes;
class SearchRunner;
class TextView;
namespace bytesearch {
class Search;
}

// What finding asks of a view: the form it shows its bytes in, and its
// places as positions in the received bytes.
class FindPlaces {
public:
    virtual ~FindPlaces() = default;
    virtual FindForm form() const = 0;
    virtual bool isEmpty() const = 0;
    // Where the next match may start: after the selection's start (a match
    // found), so that overlapping ones are stepped through, or the caret.
    virtual qint64 nextFrom() const = 0;
    // What the previous match must start before: the selection's start.
    virtual qint64 previousBefore() const = 0;
    // Selects the bytes from..from + length and scrolls them into sight;
    // false when the view does not show them as received (an edited line).
    virtual bool select(qint64 from, qint64 length) = 0;
    // Room below the rows for a bar this high; 0 gives it back.
    virtual void makeRoom(int height) = 0;
};

class ViewFind : public QObject {
    Q_OBJECT
public:
    ViewFind(QAbstractScrollArea& view, const ReceivedBytes& bytes, std::unique_ptr<FindPlaces> places);
    ~ViewFind() override;

    FindBar* bar() const { return bar_; }
    // Ctrl+F: shows the bar, its field focused, in the form the view shows.
    void open();
    // Stops a search under way: before the received bytes are cleared, as it
    // reads them where they lie.
    void stop();
    // The bytes searched between two looks at the keys (a test's few).
    void setSlice(qint64 bytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Next, Previous, Count };
    struct Query {
        QByteArray pattern;
        bool caseSensitive = true;
        friend bool operator==(const Query&, const Query&) = default;
    };
    struct Counted {
        Query query;
        qint64 size = 0;  // how many bytes were received when counted
        qint64 matches = 0;
    };

    void find(const QByteArray& pattern, bool caseSensitive, bool forward);
    void findAgain(bool forward);  // F3 in the view
    void searchFrom(qint64 at);
    void finished(const bytesearch::Search& search);
    void found(qint64 at, bool wrapped);
    void count();
    void dropCount();
    void closed();
    void place();

    QAbstractScrollArea& view_;
    const ReceivedBytes& bytes_;
    std::unique_ptr<FindPlaces> places_;
    FindBar* bar_;
    SearchRunner* runner_;
    QShortcut* escape_;
    Query query_;
    Kind kind_ = Kind::Next;
    bool wrapped_ = false;
    // The first match found that the view does not show: met again, none is.
    qint64 skipped_ = -1;
    std::optional<Counted> counted_;
};

// The find bar of either receive view, for the bytes it shows.
ViewFind* attachFind(CompactView& view, const ReceivedBytes& bytes);
ViewFind* attachFind(TextView& view, const ReceivedBytes& bytes);
