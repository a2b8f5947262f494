; The stopwatch's per-user Windows installer and its uninstaller, built by makensis (NSIS 3).
;
; The build passes everything that varies as defines: EXE, README, LICENSE, ICON, VERSION,
; VERSION_QUAD, PUBLISHER, COPYRIGHT and OUTFILE. Read it as UTF-8 (makensis -INPUTCHARSET UTF8).

!macro REQUIRE NAME
  !ifndef ${NAME}
    !error "-D${NAME}=... is missing: the build passes it"
  !endif
!macroend
!insertmacro REQUIRE EXE
!insertmacro REQUIRE README
!insertmacro REQUIRE LICENSE
!insertmacro REQUIRE ICON
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE VERSION_QUAD
!insertmacro REQUIRE PUBLISHER
!insertmacro REQUIRE COPYRIGHT
!insertmacro REQUIRE OUTFILE

Unicode true
ManifestDPIAware true
; Like the program (its manifest asks for asInvoker), the installer never asks for elevation:
; it writes only into the user's own profile and registry hive.
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "簡易ストップウォッチ"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SimpleStopwatch"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

OutFile "${OUTFILE}"
; Where Windows keeps per-user programs (FOLDERID_UserProgramFiles), or where a previous
; install went.
InstallDir "$LOCALAPPDATA\Programs\SimpleStopwatch"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\SimpleStopwatch.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the fallback; otherwise the one of the user's interface language is used.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; The pages name the program in the reader's language. (Japanese in an English page would also
; need a font with both scripts, which Wine's Tahoma, for one, is not.)
LangString NAME ${LANG_ENGLISH} "Simple Stopwatch"
LangString NAME ${LANG_JAPANESE} "${PRODUCT}"
Name "$(NAME)"
BrandingText "$(NAME) ${VERSION}"

; The installer's version information, in Japanese like the program's.
VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_JAPANESE} ProductName "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} ProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} FileDescription "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_JAPANESE} LegalCopyright "${COPYRIGHT}"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Installing again over an install overwrites the same files, shortcut and values.
Section
  SetOutPath "$INSTDIR"
  File "/oname=SimpleStopwatch.exe" "${EXE}"
  File "/oname=README.md" "${README}"
  File "/oname=LICENSE" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\SimpleStopwatch.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\SimpleStopwatch.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
  ; In KiB, as Windows shows it in its list of programs.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; Takes away what the installer put there and nothing else: a file of the user's in the folder
; keeps it, and the folder, in place.
Section Uninstall
  Delete "$INSTDIR\SimpleStopwatch.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
  ; The shared folder of per-user programs, which Windows does not have until a first one is
  ; installed: left empty, it goes too.
  RMDir "$LOCALAPPDATA\Programs"
SectionEnd
