// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a byte search a slice at a time between the window's other events, so
// the window keeps painting and reading keys while a search goes through a
// long history, and Esc can stop it: no thread, no lock on the store.
#pragma once

#include "byte_search.h"

#include <QObject>
#include <optional>

class SearchRunner : public QObject {
    Q_OBJECT
public:
    // About 5 ms of searching at the rates measured here, a tick's share.
    static constexpr qint64 defaultSlice = qint64(16) << 20;

    explicit SearchRunner(QObject* parent = nullptr) : QObject(parent) {}

    // Drops any search under way and starts this one: its first slice at
    // once, so a search that needs no more reports before start() returns.
    // The bytes it searches must stay as they are until it has finished or
    // is stopped: a Clear stops it first.
    void start(bytesearch::Search search);
    void stop();
    bool isRunning() const { return search_.has_value(); }
    void setSlice(qint64 bytes) { slice_ = bytes; }

signals:
    // True once a search needs more than its first slice ("sucht…"), false
    // when it has finished or was stopped.
    void searchingChanged(bool searching);
    void finished(const bytesearch::Search& search);

private:
    void runSlice();

    std::optional<bytesearch::Search> search_;
    qint64 slice_ = defaultSlice;
    bool searching_ = false;
    // Counts started searches, so a slice queued for a dropped one does nothing.
    quint64 generation_ = 0;
};
