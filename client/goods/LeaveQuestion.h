#pragma once

#include <QMessageBox>

#include <functional>

// "当前数据已更改，是否保存？" with Yes, No and Cancel: Yes gives what the save gives, No true, Cancel false.
inline bool askToSaveChanges(QWidget *parent, const std::function<bool()> &save)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("当前数据已更改，是否保存？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}
