// SPDX-License-Identifier: GPL-3.0-or-later
// udev announces a tty only once it has its properties and its by-id link,
// so a port is listed complete. Asking costs one poll of the monitor's
// socket. Where udev does not run, a changed /dev stands in for its word.
#include "port_watch.h"

#include <libudev.h>
#include <poll.h>
#include <sys/stat.h>

namespace trmcom {

struct PortWatch::State {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    timespec devChanged{};
};

namespace {

timespec devModified()
{
    struct stat dev {};
    if (stat("/dev", &dev) != 0)
        return {};
    return dev.st_mtim;
}

}  // namespace

PortWatch::PortWatch() : state_(std::make_unique<State>())
{
    state_->devChanged = devModified();
    state_->context = udev_new();
    if (state_->context)
        state_->monitor = udev_monitor_new_from_netlink(state_->context, "udev");
    if (state_->monitor
        && (udev_monitor_filter_add_match_subsystem_devtype(state_->monitor, "tty", nullptr) < 0
            || udev_monitor_enable_receiving(state_->monitor) < 0)) {
        udev_monitor_unref(state_->monitor);
        state_->monitor = nullptr;
    }
}

PortWatch::~PortWatch()
{
    if (state_->monitor)
        udev_monitor_unref(state_->monitor);
    if (state_->context)
        udev_unref(state_->context);
}

bool PortWatch::changed()
{
    bool news = false;
    if (state_->monitor) {
        pollfd ready{udev_monitor_get_fd(state_->monitor), POLLIN, 0};
        while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            news = true;
            udev_device* device = udev_monitor_receive_device(state_->monitor);
            if (!device)
                break;
            udev_device_unref(device);
        }
    }
    const timespec modified = devModified();
    if (modified.tv_sec != state_->devChanged.tv_sec || modified.tv_nsec != state_->devChanged.tv_nsec) {
        state_->devChanged = modified;
        news = true;
    }
    return news;
}

}  // namespace trmcom
