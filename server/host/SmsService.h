#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QThread;
class QTimer;
class SimulatedSmsGateway;
class SmsGateway;
class SmsSimulatorControl;

// The server's short-message sender: every few seconds a worker thread hands the queued rows of every enabled
// account set to the gateway and stores what it received in each of them. The gateway is chosen by the setting
// Server/SmsGateway: "none" (the default: no gateway, the rows stay queued for an outside sender) or "sim", the
// simulator, controlled on the local socket <home>/smssim.socket.
class SmsService : public QObject
{
    Q_OBJECT
public:
    SmsService(const QString &gatewayName, const QString &homeDir);
    ~SmsService() override;

    bool hasGateway() const { return m_gateway != nullptr; }
    // Starts the worker thread when there is a gateway.
    void start();
    void stop();
    // One look on the calling thread.
    void runOnce();

    static QString simulatorSocket(const QString &homeDir);

private:
    std::unique_ptr<SmsGateway> m_gateway;
    SimulatedSmsGateway *m_simulator = nullptr; // m_gateway when it is the simulator
    QString m_homeDir;
    std::unique_ptr<QThread> m_thread;
    QTimer *m_timer = nullptr; // lives on m_thread
    SmsSimulatorControl *m_control = nullptr; // lives on m_thread
};
