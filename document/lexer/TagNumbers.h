/*
 * Gives compile-time names to rows of kTagNames in TagNameTable.cpp, so that code can compare the
 * result of a lookup with a constant. Nothing checks the values against that list, so both must be
 * edited together. Rows without a constant are still found by look-ups.
 */
#pragma once
// Tag numbers of the structured-section document type: an element's
// position in the parser's tag-name table.  A name that occurs twice in the
// table answers with its first number, so the second ones (TERM 103, NU 141,
// DE 142, SUP 136, ORGNAME 90, FR 140) never come from a document.

namespace tagnum {
// 0 is a real tag; a name that is not found is reported as -1.
inline constexpr int kKvt = 0;
inline constexpr int kDoctype = 1;
inline constexpr int kEntity = 2;
inline constexpr int kFront = 3;
inline constexpr int kDiv = 4;
inline constexpr int kBackMatter = 5;
inline constexpr int kLogo = 6;
inline constexpr int kEffdt = 7;
inline constexpr int kPubttl = 8;
inline constexpr int kDisclaim = 9;
inline constexpr int kCopyrt = 10;
inline constexpr int kKVTdesc = 11;
inline constexpr int kOrgname = 12;
// 13 to 16 are the rows "street", "city", "prov" and "ctry".
inline constexpr int kOverview = 17;
inline constexpr int kNewsltr = 18;
inline constexpr int kGlossary = 19;
inline constexpr int kRevgrp = 20;
inline constexpr int kLoR = 21;
inline constexpr int kLoA = 22;
inline constexpr int kGrpname = 23;
inline constexpr int kContactI = 24;
inline constexpr int kSect = 25;
inline constexpr int kSectl2 = 26;
inline constexpr int kSectl3 = 27;
inline constexpr int kSectl4 = 28;
inline constexpr int kRevstatu = 29;
inline constexpr int kHeader = 30;
inline constexpr int kSectcon = 31;
inline constexpr int kAprvldt = 32;
inline constexpr int kGeneral = 33;
inline constexpr int kProducts = 34;
// The table's name has eight letters, the full slot, so any longer name that begins with them also
// gets 35.
inline constexpr int kExecutio = 35;
inline constexpr int kNo = 36;
inline constexpr int kTitle = 37;
inline constexpr int kPara = 38;
inline constexpr int kSubPara = 39;
inline constexpr int kSpecNote = 40;
inline constexpr int kSndesc = 41;
inline constexpr int kSnenv = 42;
inline constexpr int kSnsuppor = 43;
inline constexpr int kInfosht = 44;
inline constexpr int kLoc = 45;
inline constexpr int kText = 46;
inline constexpr int kTable = 47;
inline constexpr int kFigure = 48;
inline constexpr int kSectref = 49;
inline constexpr int kTermref = 50;
inline constexpr int kStandref = 51;
inline constexpr int kPARENTrf = 52;
// Differs from kTERM only in letter case, so mixing them up compiles; a look-up of "term" or
// "TERM" gives 53.
inline constexpr int kTerm = 53;
inline constexpr int kDefn = 54;
inline constexpr int kEng = 55;
inline constexpr int kFr = 56;
inline constexpr int kSup = 57;
inline constexpr int kSub = 58;
inline constexpr int kFrac = 59;
inline constexpr int kAction = 60;
inline constexpr int kEmpty = 61;
inline constexpr int kOptions = 62;
inline constexpr int kGraphic = 63;
inline constexpr int kP = 64;
inline constexpr int kEntry = 65;
inline constexpr int kRow = 66;
inline constexpr int kColspec = 67;
inline constexpr int kThead = 68;
inline constexpr int kTgroup = 69;
inline constexpr int kTbody = 70;
inline constexpr int kTfoot = 71;
inline constexpr int kTblttl = 72;
inline constexpr int kSpanspec = 73;
inline constexpr int kNu = 74;
inline constexpr int kDe = 75;
inline constexpr int kMinimast = 76;
inline constexpr int kMinispec = 77;
// The constants jump from 77 to 92, yet the rows between are live: "DD", for example, is found as
// 79.
inline constexpr int kOL = 92;
inline constexpr int kUOL = 93;
inline constexpr int kSL = 94;
inline constexpr int kNL = 95;
inline constexpr int kDL = 96;
inline constexpr int kVARL = 102;
inline constexpr int kTERM = 103;
inline constexpr int kLI = 110;
inline constexpr int kPISPEC = 166;
inline constexpr int kINS = 167;
inline constexpr int kDEL = 168;

// One more than the last tag, kDEL. It sets the size of kTagNames, so it has to grow with each
// added name.
inline constexpr int kCount = 169;
}  // namespace tagnum
