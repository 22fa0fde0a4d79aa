#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The listening port and the client password (ConnConfig of srvlocal.db). A successful OK stores
// both and sets DataChanged; the caller gives the new port to the service.
class TForm_PortConfig : public QDialog
{
    Q_OBJECT
public:
    TForm_PortConfig(const QString &homeDir, int servicePort, QWidget *parent = nullptr);

    bool DataChanged() const { return m_dataChanged; }
    // The port as saved.
    int ServicePort() const { return m_servicePort; }

    QLineEdit *Edit1;
    QLineEdit *MaskEdit2;
    QLineEdit *MaskEdit3;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void BitBtn1Click();
    void refuse(const QString &text, QWidget *focus);

    QString m_homeDir;
    int m_servicePort;
    bool m_dataChanged = false;
};
