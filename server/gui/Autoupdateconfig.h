/*
 * Declares the modal chooser of the upgrade mode. Its owner runs it, then asks DataChanged before
 * AutoUpdateMode, because the mode means something only after a successful save.
 */
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

// The online-upgrade mode ("Autoupdate" of config.ini): never, automatically, or asking.
class TForm_Autoupdateconfig : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_Autoupdateconfig(const QString &homeDir, QWidget *parent = nullptr);

    bool DataChanged() const { return m_dataChanged; }
    int AutoUpdateMode() const { return m_mode; }

    QGroupBox *RadioGroup1;
    QButtonGroup *RadioItems;
    QPushButton *BitBtn4;
    QPushButton *BitBtn1;

private:
    void BitBtn4Click();

    QString m_homeDir;
    // Stays 0 until a save succeeds, whatever mode was loaded.
    int m_mode = 0;
    bool m_dataChanged = false;
};
