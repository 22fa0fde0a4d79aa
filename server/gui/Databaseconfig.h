#pragma once

#include "LocalSettings.h"

#include <QComboBox>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The host field of the database settings: its list is filled anew each time it opens.
class HostComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    void aboutToShowPopup();
};

// The system database's settings (DBConfig of srvlocal.db): the embedded SQLite database's data
// folder, or the PostgreSQL server with its login. OK tests them with a 4-second time-out, stores
// them and makes them the system database of the running program.
class TForm_DataBaseConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_DataBaseConfig(const QString &homeDir, QWidget *parent = nullptr);

    // Whether start-up goes on: only a successful OK sets it.
    bool ContinueStartup() const { return m_continueStartup; }

    QComboBox *DriverBox;
    HostComboBox *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool postgres() const;
    void FormShow();
    void DriverChanged();
    void Edit1DropDown();
    void Button1Click();

    QString m_homeDir;
    LocalSettings::DbConfig m_config;
    bool m_continueStartup = false;
    bool m_shown = false;
    QLabel *m_serverLabel;
    QLabel *m_serverHint;
    QLabel *m_userHint;
    QLabel *m_passwordHint;
};
