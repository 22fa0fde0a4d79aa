#pragma once

// Stored pictures and shared documents: their rows, the folders of their files and the names the files are
// stored under. The files themselves are the server's file store's business.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// What a stored file belongs to; the numbers are those of the requests.
enum class StoredFileKind {
    RepairPicture = 0,
    InstallPicture = 1,
    GoodsPicture = 2,
    StaffPicture = 3,
    SharedDocument = 4
};

// Records an operation on the pictures of one owner (@iFlag1 kind 0 repair bill, 1 installation bill, 2 goods,
// 3 staff; @iTbid1 the owner's id) and names the stored file: @iFlag2 0 adds a picture of the file name
// @strPicName (answered: the new @iTbid2 and the stored name), 1 replaces picture @iTbid2 by a file of that
// name (answered: its stored name, which follows the new name), 2 deletes picture @iTbid2 (answered: the
// stored name of its file), any other value deletes every picture of the owner. The operator needs the
// picture right of the owner's lists. A name holding a folder is refused.
struct pi_picconfig
    : Declaration<"pi_picconfig",
          Shape<Returns, In<"@iFlag1", Int>, In<"@iFlag2", Int>, InOut<"@strPicName", Text<50>>, In<"@iTbid1", Int>,
              InOut<"@iTbid2", Int>, In<"@iOperatorid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// Creates (@iFlag 0: the client's field and value lists; the new key in @iTbid), changes (1: the set list) or
// deletes (2) the shared document @iTbid, and answers in @strFileName the name its file is stored under (for 0
// and 2). Creating takes 2101103; changing and deleting take 2101104 and 2101105 and are for the uploader only.
struct oa_sharedoc_edit
    : Declaration<"oa_sharedoc_edit",
          Shape<Returns, In<"@iFlag", Int>, In<"@strFldName", Text<500>>, In<"@strFldContent", Text<2000>>,
              InOut<"@iTbid", Int>, InOut<"@strMsg", Text<200>>, Out<"@strFileName", Text<0>>>>
{
    static void body(Context &call);
};

// The folder setting of a kind of stored file (xt_accountset, keys repairpic, installpic, goodspic, staffpic
// and sharedoc): its text as stored, empty when unset. A kind outside 0..4 is an error.
struct pi_filefolder : Declaration<"pi_filefolder", Shape<Returns, In<"@iFlag1", Int>, Out<"@strFolder", Text<0>>>>
{
    static void body(Context &call);
};

// The stored names (rows of one column, filename) of @iFlag2 0 the picture or shared document @iTbid, 1 every
// picture of the owner @iTbid, in key order. A shared document is for operators with 2101109 (下载) whom its
// share targets name, or who name none; administrators read every one.
struct pi_filenames
    : Declaration<"pi_filenames",
          Shape<Returns, In<"@iFlag1", Int>, In<"@iFlag2", Int>, In<"@iTbid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

using FileProcedures = Family<pi_picconfig, oa_sharedoc_edit, pi_filefolder, pi_filenames>;
}
