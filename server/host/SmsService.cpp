/*
 * Polls an SMS gateway from a worker thread and moves messages between it and the account sets'
 * databases. Each timer tick calls runOnce(), which collects the received messages once, then for
 * each enabled set sends the queued rows and stores that same collection. The timer and the
 * simulator's control are deleted on the worker as it finishes, and stop() waits for this, so the
 * gateway outlives both.
 */
#include "SmsService.h"

#include "Logging.h"
#include "SimulatedSmsGateway.h"
#include "SmsQueue.h"
#include "SystemDatabase.h"
#include "system/SystemStore.h"

#include <QDir>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int lookIntervalMs = 2000;
}

SmsService::SmsService(const QString &gatewayName, const QString &homeDir) : m_homeDir(homeDir)
{
    // Any name but "sim", in whatever letter case, leaves m_gateway null, and start() and
    // runOnce() then do nothing.
    if (gatewayName.compare(u"sim"_s, Qt::CaseInsensitive) == 0) {
        auto simulator = std::make_unique<SimulatedSmsGateway>();
        m_simulator = simulator.get();
        m_gateway = std::move(simulator);
    }
}

SmsService::~SmsService()
{
    stop();
}

QString SmsService::simulatorSocket(const QString &homeDir)
{
    return QDir(homeDir).filePath(u"smssim.socket"_s);
}

void SmsService::start()
{
    if (m_thread || !m_gateway)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"SmsService"_s);
    m_timer = new QTimer;
    m_timer->setInterval(lookIntervalMs);
    m_timer->moveToThread(m_thread.get());
    connect(
        m_timer, &QTimer::timeout, m_timer, [this] { runOnce(); }, Qt::DirectConnection);
    // The QThread object lives on the thread that created it, so a queued connection would run
    // this there; the direct one runs it on the new thread, which emits the signal.
    connect(
        m_thread.get(), &QThread::started, m_thread.get(),
        [this] {
            if (m_simulator)
                m_control = new SmsSimulatorControl(*m_simulator, simulatorSocket(m_homeDir));
            m_timer->start();
        },
        Qt::DirectConnection);
    connect(
        m_thread.get(), &QThread::finished, m_thread.get(),
        [this] {
            delete m_control;
            m_control = nullptr;
            delete m_timer;
            m_timer = nullptr;
        },
        Qt::DirectConnection);
    m_thread->start();
}

void SmsService::stop()
{
    if (!m_thread)
        return;
    // A round in progress is not interrupted: the event loop ends after runOnce() returns, and
    // wait() blocks until then.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

void SmsService::runOnce()
{
    if (!m_gateway)
        return;
    try {
        Database system;
        SystemDatabase::open(system);
        // What arrived is stored in every enabled set: a gateway serves the whole server.
        const QList<SmsMessage> received = m_gateway->collect();
        for (const AccountSetEntry &entry : SystemStore::enabledAccountSets(system)) {
            try {
                Database set;
                set.openExisting(entry.connection(system.settings()));
                SmsQueue::drain(set, *m_gateway);
                SmsQueue::storeReceived(set, received);
            } catch (const MessageError &e) {
                qCWarning(lcServer).noquote() << u"帐套【%1】短信发送失败：%2"_s.arg(entry.accountName, e.message());
            }
        }
    } catch (const MessageError &e) {
        qCWarning(lcServer).noquote() << u"短信发送：无法读取帐套列表：%1"_s.arg(e.message());
    }
}
