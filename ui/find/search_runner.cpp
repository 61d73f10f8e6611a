// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_runner.h"

#include <QTimer>

void SearchRunner::start(bytesearch::Search search)
{
    stop();
    search_ = std::move(search);
    ++generation_;
    runSlice();
}

void SearchRunner::stop()
{
    search_.reset();
    ++generation_;
    if (searching_) {
        searching_ = false;
        emit searchingChanged(false);
    }
}

void SearchRunner::runSlice()
{
    if (!search_)
        return;
    if (!search_->run(slice_)) {
        if (!searching_) {
            searching_ = true;
            emit searchingChanged(true);
        }
        // After the events waiting now: a key press (Esc) or a paint.
        QTimer::singleShot(0, this, [this, generation = generation_] {
            // Without this check a slice left over from a dropped search would advance the new one
            // and queue a second chain of slices.
            if (generation == generation_)
                runSlice();
        });
        return;
    }
    // Copied out and cleared before the signals, so a slot may call start() at once, as ViewFind
    // does to count after a match; nothing below touches search_ again.
    const bytesearch::Search done = *search_;
    search_.reset();
    if (searching_) {
        searching_ = false;
        emit searchingChanged(false);
    }
    emit finished(done);
}
