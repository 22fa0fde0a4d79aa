#pragma once

// Procedures of the system database: the list of account sets, creating a set, resetting the users'
// login states and refreshing the views of every set.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// A new account-set database at the current schema version, with its seed rows, its administrator and its
// row in xt_sysinfo. Success leaves @strResult empty; a refusal returns 1 with the reason there.
struct xt_createdb : Declaration<"xt_createdb",
                         Shape<Returns, In<"@strFilePath", Text<200>>, In<"@strDBName", Text<200>>,
                             In<"@strZTName", Text<50>>, In<"@strSrvName", Text<50>>, In<"@strUser", Text<50>>,
                             In<"@strPWD", Text<50>>, InOut<"@strResult", Text<200>>>>
{
    static void body(Context &call);
};

// Nobody is logged in when the server starts.
struct xt_inituser : Declaration<"xt_inituser", Shape<NoReturn>>
{
    static void body(Context &call);
};

// Views are rebuilt from the schema so that they see what upgrade scripts changed in their tables.
struct xt_refreshallview : Declaration<"xt_refreshallview", Shape<NoReturn>>
{
    static void body(Context &call);
};

// The enabled account sets: rows of sysinfoid and accountname.
struct xt_getaccountsets : Declaration<"xt_getaccountsets", Shape<NoReturn>>
{
    static void body(Context &call);
};

// Where an account set's database lives; return 1 when no set has this id.
struct xt_getaccountset
    : Declaration<"xt_getaccountset",
          Shape<Returns, In<"@iAccountid", Int>, Out<"@strSrvName", Text<0>>, Out<"@strSrvUser", Text<0>>,
              Out<"@strSrvPwd", Text<0>>, Out<"@strDatabaseName", Text<0>>, Out<"@strAccountName", Text<0>>>>
{
    static void body(Context &call);
};

using SystemProcedures = Family<xt_createdb, xt_inituser, xt_refreshallview, xt_getaccountsets, xt_getaccountset>;

// The administrator every new account set starts with (staff 1, code 0001); its initial password is a
// setting of the server, "admin" unless configured otherwise.
void setInitialAdministratorPassword(const QString &password);
}
