#include "TelephonyForms.h"

#include "CallPoll.h"
#include "Oa_telconfig.h"
#include "Oa_teledit1.h"
#include "Oa_telquery1.h"
#include "Oa_telreg.h"
#include "PhoneDevice.h"
#include "PhoneSettings.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/ShellWindow.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
// Lives as a child of the main window: the device and the poll that drives it.
class TelephonyHost : public QObject
{
public:
    explicit TelephonyHost(QWidget *mainWindow)
        : QObject(mainWindow), device(makePhoneDevice(configuredPhoneDriver())), poll(*device)
    {
        setObjectName(u"TelephonyHost"_s);
        poll.openDesk = [mainWindow](const QString &caption, const QString &number, int rowId) {
            if (mainWindow->isMinimized())
                mainWindow->showMaximized();
            auto *desk = new TForm_OA_TelReg(number, rowId, mainWindow);
            desk->setWindowTitle(caption);
            desk->show();
        };
    }

    std::unique_ptr<PhoneDevice> device;
    CallPoll poll;
};

TelephonyHost &hostOf(QWidget *mainWindow)
{
    // The host is the only child under its name; it has no meta-object of its own to cast by.
    if (auto *host = mainWindow->findChild<QObject *>(u"TelephonyHost"_s, Qt::FindDirectChildrenOnly))
        return *static_cast<TelephonyHost *>(host);
    return *new TelephonyHost(mainWindow);
}

// Opens the device with the settings of config.ini and says in status panel 1 when it is ready.
void openPhoneDevice(QWidget *mainWindow)
{
    readDeviceConfig();
    if (!hostOf(mainWindow).poll.open())
        return;
    const ShellWindow *shell = ShellWindow::of(mainWindow);
    QLabel *panel = shell ? shell->statusPanel(1) : nullptr;
    if (!panel)
        return;
    const QString ready = Session().PhoneDeviceType == 0 ? u"录音盒就绪"_s : u"显示盒就绪"_s;
    if (panel->text().isEmpty())
        panel->setText(ready);
    else if (!panel->text().endsWith(ready))
        panel->setText(panel->text() + u'，' + ready);
}

// 来电设置: a confirmed change opens the device again and sets the poll.
void telephoneSettings(QWidget *mainWindow)
{
    if (!requireRight(mainWindow, u"2100102"_s))
        return;
    TForm_OA_Telconfig dialog(mainWindow);
    dialog.exec();
    if (!dialog.OK)
        return;
    openPhoneDevice(mainWindow);
    if (auto *main = qobject_cast<TForm_main *>(mainWindow)) {
        if (Session().PhoneDeviceEnabled)
            main->TelTM.start();
        else
            main->TelTM.stop();
    }
}
} // namespace

PhoneDevice &phoneDeviceOf(QWidget *mainWindow)
{
    return *hostOf(mainWindow).device;
}

CallPoll &callPollOf(QWidget *mainWindow)
{
    return hostOf(mainWindow).poll;
}

void registerTelephonyForms()
{
    if (FormRegistry::hasCommand(u"TelephonePoll"_s))
        return;
    FormRegistry::addCommand(u"OpenPhoneDevice"_s, openPhoneDevice);
    FormRegistry::addCommand(u"TelephonePoll"_s, [](QWidget *mainWindow) { hostOf(mainWindow).poll.tick(); });
    FormRegistry::addCommand(u"TelephoneSettings"_s, telephoneSettings);
    FormRegistry::addFormOnce<TForm_OA_TelEdit1>(u"TForm_OA_TelEdit1"_s);
    FormRegistry::addFormOnce<TForm_OA_TelQuery1>(u"TForm_OA_TelQuery1"_s);
}
