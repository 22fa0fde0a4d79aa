#include "PhoneDevice.h"

#include "SimPhoneDevice.h"
#include "core/LocalFiles.h"

#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace {
// The device of driver "none": never ready, every operation fails.
class NoPhoneDevice : public PhoneDevice
{
public:
    bool open() override { return false; }
    void setLineCount(int) override { }
    int channelCount() override { return -1; }
    int skipIdle(int) override { return -1; }
    int lineState(int) override { return -1; }
    int startRecording(int, const QString &) override { return -1; }
    int callerNumber(int, QString &) override { return -1; }
    int dialledDigits(int, QString &) override { return -1; }
    int recordingState(int) override { return -1; }
    int stopRecording(int) override { return -1; }
};
} // namespace

std::unique_ptr<PhoneDevice> makePhoneDevice(const QString &driver)
{
    if (driver == u"sim"_s) {
        auto device = std::make_unique<SimPhoneDevice>();
        // Listening starts before the device is handed out, so the caller need not know the socket
        // name.
        device->listen(simSocketName());
        return device;
    }
    return std::make_unique<NoPhoneDevice>();
}

QString configuredPhoneDriver()
{
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    // Trimmed and lowered because makePhoneDevice compares exactly: " SIM " becomes "sim".
    return config.value(u"Device/Driver"_s, u"none"_s).toString().trimmed().toLower();
}

QString simSocketName()
{
    return u"veltradesk-phone"_s;
}
