#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

// "重新连接服务器": after a lost connection, counts down, reopens the connection, binds the account set
// the user worked in and logs the operator in again, so that work goes on. ReconnectResult: 0 while
// open, 1 reconnected, 2 failed (the program ends).
class TForm_XT_RepeatLinkSrv : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_RepeatLinkSrv(QWidget *owner = nullptr);

    int ReconnectResult = 0;
    int Countdown = 15;
    QTimer Timer1; // one tick a second

    QLabel *LabelExplanation;
    QLabel *LabelCountdown;
    QPushButton *BtnManual;
    QPushButton *BtnExit;

    void ManualClick();
    void ExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class Failure { None, Connection, AccountSet, Other };
    Failure attempt();
    void tick();
    void finish(int result);
};
