// SPDX-License-Identifier: GPL-3.0-or-later
// The ports through Qt SerialPort, which reads udev and leaves out the
// placeholder UARTs that every PC registers; the user's COM numbers in their
// configuration folder (telmur-terminal/ports.conf under XDG_CONFIG_HOME).
#include "port_catalogue.h"

#include "port_watch.h"
#include "ports_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <functional>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace trmcom {
namespace {

// The file behind every link, told by its identity rather than by resolving
// the path: umockdev's realpath() overruns the heap for short results.
std::string fileKeyOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat file {};
    if (stat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
#else
    // Windows names its ports rather than files: COM3 and \\.\COM3 are one.
    QString name = path.startsWith(QLatin1String("\\\\.\\")) ? path.mid(4) : path;
    return name.toUpper().toStdString();
#endif
}

// udev's /dev/serial/by-id names an adapter by maker, product and serial
// number, whichever socket it is in.
std::string stableLinkTo(const std::string& fileKey)
{
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QString& name : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString link = byId.filePath(name);
        if (fileKeyOf(link) == fileKey)
            return link.toStdString();
    }
    return {};
}

std::string descriptionOf(const QSerialPortInfo& info)
{
    QString text = info.description();
    if (!info.manufacturer().isEmpty() && !text.startsWith(info.manufacturer()))
        text = (info.manufacturer() + ' ' + text).trimmed();
    if (!info.serialNumber().isEmpty())
        text += (text.isEmpty() ? "" : ", ") + info.serialNumber();
    if (text.isEmpty() && !info.hasVendorIdentifier())
        text = QStringLiteral("built-in serial port");
    return text.toStdString();
}

PresentPort presentPort(const QSerialPortInfo& info)
{
    PresentPort port;
    port.device = info.systemLocation().toStdString();
    port.fileKey = fileKeyOf(info.systemLocation());
    port.stablePath = stableLinkTo(port.fileKey);
    port.description = descriptionOf(info);
    port.builtIn = !info.hasVendorIdentifier();
    if (!info.serialNumber().isEmpty())
        port.identity = info.serialNumber().toStdString();
    else if (!port.stablePath.empty())
        port.identity = QFileInfo(QString::fromStdString(port.stablePath)).fileName().toStdString();
    else
        port.identity = port.device;
    return port;
}

class QtPortCatalogue final : public PortCatalogue {
public:
    const std::vector<PresentPort>& present() override
    {
        refresh();
        return present_;
    }

    std::uint64_t changes() override
    {
        refresh();
        load();
        return changes_;
    }

    std::string fileKey(const std::string& path) override { return fileKeyOf(QString::fromStdString(path)); }

    std::map<int, RememberedPort> remembered() override
    {
        load();
        return ports_;
    }

    bool remember(int comNumber, const RememberedPort& port) override
    {
        return store([&](std::map<int, RememberedPort>& ports) { ports[comNumber] = port; });
    }

    bool forget(int comNumber) override
    {
        return store([&](std::map<int, RememberedPort>& ports) { ports.erase(comNumber); });
    }

    Outcome keeping() override
    {
        load();
        if (problem_.code != COM_NOTHING)
            return problem_;
        Outcome kept = outcomeOf(COM_NUMBERS_KEPT);
        kept.device = path_;
        return kept;
    }

private:
    void refresh()
    {
        if (listed_ && !watch_.changed())
            return;
        std::vector<PresentPort> now;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            now.push_back(presentPort(info));
        if (listed_ && now != present_)
            ++changes_;
        present_ = std::move(now);
        listed_ = true;
    }

    // Reads the file again whenever it changed, also behind the terminal's
    // back: edited by hand, put right after a problem, written by another
    // terminal.
    void load()
    {
        const std::string path = portsFilePath();
        const std::string stamp = portsFileStamp(path);
        if (loaded_ && path == path_ && stamp == stamp_)
            return;
        PortsFile file = readPortsFile(path);
        // What was given while the file could not keep it stays for this run.
        if (file.usable() || path != path_)
            ports_ = std::move(file.ports);
        problem_ = std::move(file.problem);
        if (loaded_)
            ++changes_;
        path_ = path;
        stamp_ = stamp;
        loaded_ = true;
    }

    // The change holds for this run in any case; true when it is kept too.
    bool store(const std::function<void(std::map<int, RememberedPort>&)>& change)
    {
        load();
        change(ports_);
        PortsFile file = changePortsFile(path_, change);
        if (file.usable())
            ports_ = std::move(file.ports);
        problem_ = std::move(file.problem);
        stamp_ = portsFileStamp(path_);
        ++changes_;
        return problem_.code == COM_NOTHING;
    }

    PortWatch watch_;
    std::vector<PresentPort> present_;
    bool listed_ = false;
    std::uint64_t changes_ = 0;
    bool loaded_ = false;
    std::string path_;
    std::string stamp_;
    std::map<int, RememberedPort> ports_;
    Outcome problem_;
};

}  // namespace

PortCatalogue* systemPortCatalogue()
{
    static QtPortCatalogue catalogue;
    return &catalogue;
}

}  // namespace trmcom
