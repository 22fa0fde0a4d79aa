#pragma once

// Procedures of the system database that administer whole account sets: deleting, clearing and copying their
// data, their backups, restores and compression, and the automatic backup setting. They run on the server's own
// connection to the system database while the service is stopped; they are not offered to client sessions.
// Each reaches the set's own database through a connection of its own and finishes its work there itself.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// Drops the set's database and removes its row of xt_sysinfo.
struct xt_deletedb : Declaration<"xt_deletedb", Shape<Returns, In<"@iTbid", Int>, Out<"@strResult", Text<200>>>>
{
    static void body(Context &call);
};

// @iFlag 2: the business records; 1: all data but the settings and the administrators.
struct xt_cleardata
    : Declaration<"xt_cleardata", Shape<Returns, In<"@iFlag", Int>, In<"@iDB", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Empties the target set (@iDB2), then copies the base data of the source (@iDB1) into it, in one transaction
// on the target.
struct xt_copydata
    : Declaration<"xt_copydata", Shape<Returns, In<"@iDB1", Int>, In<"@iDB2", Int>, Out<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// The daily automatic backup: the time of day of @dSetTime ("yyyy-mm-dd hh:mm:ss") and the folder. An empty
// folder turns the automatic backup off.
struct xt_backset : Declaration<"xt_backset",
                        Shape<Returns, In<"@iTbid", Int>, In<"@strDBName", Text<50>>, In<"@dSetTime", Text<50>>,
                            In<"@strPath", Text<100>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

struct xt_handback : Declaration<"xt_handback",
                         Shape<Returns, In<"@iTbid", Int>, In<"@strBakFile", Text<200>>, Out<"@strResult", Text<200>>>>
{
    static void body(Context &call);
};

struct xt_restore
    : Declaration<"xt_restore",
          Shape<Returns, In<"@iTbid", Int>, In<"@strRestoreFile", Text<200>>, Out<"@strResult", Text<200>>>>
{
    static void body(Context &call);
};

// Fails (throws) when the set cannot be compressed: it has no return value.
struct xt_compressdb : Declaration<"xt_compressdb", Shape<NoReturn, In<"@strDBName", Text<200>>>>
{
    static void body(Context &call);
};
}
