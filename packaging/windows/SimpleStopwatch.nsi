; The stopwatch's per-user Windows installer and its uninstaller, built by makensis (NSIS 3).
;
; The build passes everything that varies as defines: EXE, README, LICENSE, ICON, VERSION,
; VERSION_QUAD, PUBLISHER, COPYRIGHT, RUNNING_MUTEX (the name of the mutex the program holds
; while it runs) and OUTFILE. Read it as UTF-8 (makensis -INPUTCHARSET UTF8).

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
!insertmacro REQUIRE RUNNING_MUTEX
!insertmacro REQUIRE OUTFILE

Unicode true
ManifestDPIAware true
; Like the program (its manifest asks for asInvoker), the installer never asks for elevation:
; it writes only into the user's own profile and registry hive.
RequestExecutionLevel user
SetCompressor /SOLID lzma
; A file that cannot be written stops the install: it is never skipped, and the uninstall entry
; never names a version whose files are not in place.
AllowSkipFiles off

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

LangString RUNNING ${LANG_ENGLISH} "Simple Stopwatch is running. Close it, then choose Retry."
LangString RUNNING ${LANG_JAPANESE} "${PRODUCT}が実行中です。終了してから［再試行］を選んでください。"

; Files of a running program cannot be replaced or deleted. Before any is touched: while the
; program runs, the pages ask the user to close it (Retry) or to give up (Cancel); a silent run
; gives up at once. Giving up changes nothing and exits with error level 2.
!macro WAIT_UNTIL_CLOSED PREFIX
  Function ${PREFIX}WaitUntilClosed
    check:
      ; SYNCHRONIZE access, enough to learn that the mutex exists.
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
      IntPtrCmp $0 0 closed
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RUNNING)" /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Abort
    closed:
  FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Function .onInit
  SetShellVarContext current
  Call WaitUntilClosed
FunctionEnd

Function un.onInit
  SetShellVarContext current
  Call un.WaitUntilClosed
FunctionEnd

; Installing again over an install overwrites the same files, shortcut and values.
Section
  ; The program may have been started while the pages were shown.
  Call WaitUntilClosed
  SetOutPath "$INSTDIR"
  ; The files' times stay out of the installer, which is then the same from every build of the
  ; same sources: installed, they carry the time of the install.
  SetDateSave off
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

; Run from the folder, the uninstaller goes on in a copy of itself and the process started ends:
; until that process has ended, a moment later (longer on a busy machine), its file is in use
; and cannot be deleted, and the copy may come to it before then. So the copy tries again for up
; to 20 seconds. Run in place (_?=), this process is the file's own, which stays.
Function un.DeleteUninstaller
  StrCpy $0 0
  retry:
    ClearErrors
    Delete "$INSTDIR\Uninstall.exe"
    IfErrors 0 done
    StrCmp $EXEDIR $INSTDIR done
    IntOp $0 $0 + 1
    IntCmp $0 200 done
    Sleep 100
    Goto retry
  done:
FunctionEnd

; Takes away what the installer put there and nothing else: a file of the user's in the folder
; keeps it, and the folder, in place.
Section Uninstall
  Call un.WaitUntilClosed
  ; The program first: where it cannot go (in use all the same), nothing else goes either.
  ClearErrors
  Delete "$INSTDIR\SimpleStopwatch.exe"
  IfErrors 0 +3
    SetErrorLevel 2
    Abort "$INSTDIR\SimpleStopwatch.exe cannot be deleted."
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Call un.DeleteUninstaller
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
  ; The shared folder of per-user programs, which Windows does not have until a first one is
  ; installed: left empty, it goes too.
  RMDir "$LOCALAPPDATA\Programs"
SectionEnd
