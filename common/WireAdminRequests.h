#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The typed requests of login, passwords, rights groups, category trees and an operator's screen settings.
// Conversions to and from the wire's arrays as in WireRequests.h; an array that is too short or holds no number
// where one belongs fails with RequestError.

// "XT_LoginUser": mode (1 log in, 2 change operator, 3 unlock, -1 log out, 0 sign off), the previous operator,
// the operator, and the password.
struct LoginRequest
{
    int mode = 1;
    int previousStaffId = 0;
    int staffId = 0;
    QString password;

    QJsonArray toWire() const;
    static LoginRequest fromWire(const QJsonArray &array);
};

// "XT_LoginPWD": action (0 empty the password, 1 empty it as its owner, 2 change it), old and new password, the
// operator, the staff member whose password it is, and his name as the client shows it.
struct PasswordRequest
{
    int action = 2;
    QString oldPassword;
    QString newPassword;
    int operatorId = 0;
    int staffId = 0;
    QString staffName;

    QJsonArray toWire() const;
    static PasswordRequest fromWire(const QJsonArray &array);
};

// "XT_CheckPWD": whether the password of a staff member is right; "AA_DiscAccredit": the lowest discounts his
// password authorises.
struct PasswordCheck
{
    int staffId = 0;
    QString password;

    QJsonArray toWire() const;
    static PasswordCheck fromWire(const QJsonArray &array);
};

// "XT_Authority1": copy the rights of group `group` to group `target`, or add, rename or delete a group. On the
// wire a copy has three elements (group, target, operator), a deletion four (the action) and an addition or a
// renaming six (the name and its spelling code).
struct RightsGroupRequest
{
    enum Action { CopyRights = 0, AddGroup = 1, RenameGroup = 2, DeleteGroup = 3 };
    int group = 0;
    int target = 0;
    int operatorId = 0;
    Action action = CopyRights;
    QString name;
    QString spell;

    QJsonArray toWire() const;
    // Throws RequestError also for an action that is none of the four.
    static RightsGroupRequest fromWire(const QJsonArray &array);
};

// "XT_Authority2": rights codes granted to and withdrawn from a group, or groups a staff member joins and leaves.
// On the wire three arrays: the head (owner, granted count, withdrawn count, operator, kind; the kind absent for
// codes), the granted elements and the withdrawn ones.
struct RightsDetailRequest
{
    enum Kind { GroupCodes = 0, StaffGroups = 1 };
    int owner = 0; // the group, or the staff member whose groups change
    int operatorId = 0;
    Kind kind = GroupCodes;
    QStringList granted; // codes, or group ids
    QStringList withdrawn;

    static constexpr int arrayCount = 3;
    QJsonArray toWire() const;
    // Reads the three arrays of `params`. Throws RequestError also for a negative count, an array holding fewer
    // elements than its count, an unknown kind, or a group id that is no whole number.
    static RightsDetailRequest fromWire(const QJsonArray &params);
};

// "AA_Tree1" with flag 0: a new node of a category table under `parentId`: its value list, the duplicate check
// and the table's key field.
struct TreeNodeInsert
{
    static constexpr int flag = 0;
    QString table;
    QString values;
    QString duplicate;
    QString keyField;
    int parentId = 0;

    QJsonArray toWire() const;
    static TreeNodeInsert fromWire(const QJsonArray &array);
};

// "AA_Tree1" with flag 1: a node changed and moved under `parentId`: the update kind, the set list, the code to
// check for duplicates, the key field and the node.
struct TreeNodeUpdate
{
    static constexpr int flag = 1;
    int updateFlag = 0;
    QString table;
    QString setList;
    QString checkCode;
    QString keyField;
    int nodeId = 0;
    int parentId = 0;

    QJsonArray toWire() const;
    static TreeNodeUpdate fromWire(const QJsonArray &array);
};

// "AA_Tree1" with any other flag (2): every node of a category table deleted.
struct TreeDeletion
{
    static constexpr int flag = 2;
    QString table;

    QJsonArray toWire() const;
    static TreeDeletion fromWire(const QJsonArray &array);
};

// "XT_RemeberQuery": the search field an operator last chose on a list form (mode 0 reads it, 1 stores `index`).
struct RememberedQuery
{
    int mode = 0;
    int staffId = 0;
    QString form;
    int index = 0;

    QJsonArray toWire() const;
    static RememberedQuery fromWire(const QJsonArray &array);
};

// "XT_ColCopy": an operator's column layout of a grid copied to another operator.
struct ColumnLayoutCopy
{
    int sourceStaffId = 0;
    int targetStaffId = 0;
    QString grid;

    QJsonArray toWire() const;
    static ColumnLayoutCopy fromWire(const QJsonArray &array);
};

// "XT_ColCfg": an operator's column layout of a grid, one value list per column (staff, grid, count, the rows).
struct ColumnLayoutSave
{
    int staffId = 0;
    QString grid;
    QStringList rows;

    QJsonArray toWire() const;
    // Throws RequestError also for a negative count or fewer rows than counted.
    static ColumnLayoutSave fromWire(const QJsonArray &array);
};

// "XT_Toolbarcfg": an operator's toolbar, one value list per button under one field list. On the wire two arrays:
// the head (count, field list, staff) and the value lists.
struct ToolbarSave
{
    QString fields;
    int staffId = 0;
    QStringList buttons;

    static constexpr int arrayCount = 2;
    QJsonArray toWire() const;
    // Throws RequestError also for a negative count or fewer value lists than counted.
    static ToolbarSave fromWire(const QJsonArray &params);
};
