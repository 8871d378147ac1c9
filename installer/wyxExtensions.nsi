; The setup of wyxExtensions: one program for 32-bit and 64-bit Windows.
;
; On 64-bit Windows it puts the 64-bit DLL into the install folder (by default
; the 64-bit Program Files folder) and registers it with the 64-bit regsvr32,
; for 64-bit Explorer, and the 32-bit DLL into the 32-bit folder beside it
; (the same folder under the 32-bit Program Files folder, or the subfolder x86
; of an install folder elsewhere) and registers it with the 32-bit regsvr32,
; for 32-bit programs' file dialogs.  On 32-bit Windows it installs the 32-bit
; DLL alone.  The DLLs' own DllRegisterServer and DllUnregisterServer write
; and remove every registry entry of theirs; the setup writes only its
; Add/Remove Programs entry.
;
; A DLL that a running program holds (Explorer does) cannot be deleted or
; overwritten: it is unregistered, renamed aside and deleted at the next
; restart, and the setup or the uninstaller ends with 3010.
;
; Exit codes: 0 done; 3010 done, a restart completes it; 1602 cancelled;
; 1603 failed (nothing installed; also when /D= names a folder that cannot
; be used); 1638 a newer version is installed (a silent
; setup refuses to replace it); 740 not run as an administrator.
;
; makensis -DDLL32=... -DDLL64=... -DOUTDIR=... wyxExtensions.nsi (tools/package.sh);
; the version is the DLLs' own version block's.  SIGN_COMMAND, when defined,
; is run on the uninstaller and on the setup ("%1" is the file).  A test's
; setup may claim another version with -DSETUP_VERSION=...

Unicode true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include x64.nsh
!include MUI2.nsh

!ifndef DLL32 | DLL64 | OUTDIR
    !error "define DLL32 and DLL64 (the two builds of wyxExtensions.DLL) and OUTDIR"
!endif

!getdllversion "${DLL32}" DLL32_VERSION_
!getdllversion "${DLL64}" DLL64_VERSION_
!define DLL_VERSION "${DLL32_VERSION_1}.${DLL32_VERSION_2}.${DLL32_VERSION_3}.${DLL32_VERSION_4}"
!if "${DLL_VERSION}" != "${DLL64_VERSION_1}.${DLL64_VERSION_2}.${DLL64_VERSION_3}.${DLL64_VERSION_4}"
    !error "the two DLLs have different versions"
!endif
!ifndef SETUP_VERSION
    !define SETUP_VERSION "${DLL_VERSION}"
!endif

!define PRODUCT "wyxExtensions"
!define PUBLISHER "WYX"
!define DLL "wyxExtensions.DLL"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define EXIT_RESTART 3010
!define EXIT_CANCELLED 1602
!define EXIT_FAILED 1603
!define EXIT_NEWER_INSTALLED 1638
!define EXIT_NOT_ADMINISTRATOR 740

Name "${PRODUCT}"
Caption "${PRODUCT} ${SETUP_VERSION} Setup"
UninstallCaption "${PRODUCT} ${SETUP_VERSION} Uninstall"
BrandingText "${PRODUCT} ${SETUP_VERSION}"
OutFile "${OUTDIR}\${PRODUCT}-${SETUP_VERSION}-setup.exe"
; No InstallDir: $INSTDIR is empty in .onInit unless /D= named the folder.
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${SETUP_VERSION}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${SETUP_VERSION}"
VIAddVersionKey ProductVersion "${SETUP_VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) 2026 ${PUBLISHER}"

!ifdef SIGN_COMMAND
    !uninstfinalize '${SIGN_COMMAND}'
    !finalize '${SIGN_COMMAND}'
!endif

!define MUI_ABORTWARNING
!define MUI_CUSTOMFUNCTION_ABORT Cancelled
!define MUI_CUSTOMFUNCTION_UNABORT un.Cancelled
!define MUI_DIRECTORYPAGE_TEXT_TOP "The setup installs ${PRODUCT} into this folder.$\r$\n$\r$\nOn 64-bit Windows this folder gets the 64-bit DLL (for Explorer); the 32-bit DLL (for 32-bit programs) goes into the same folder under the 32-bit Program Files folder, or into its subfolder x86 when this folder lies elsewhere."
!define MUI_FINISHPAGE_TEXT "${PRODUCT} adds its commands to the shortcut menus of Explorer: $\"Make Directory!$\" and $\"Remove Junk!$\" on folders, $\"RO!$\" and $\"RW!$\" on every file, and De3Dodazi on songs."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

Var Folder32       ; where the 32-bit DLL goes; $INSTDIR on 32-bit Windows
Var OldFolder      ; the folder of the installed copy, "" when there is none
Var OldVersion
Var OldCreated     ; the outermost folders that its setup made
Var OldCreated32
Var Created        ; the outermost folders that this setup makes
Var Created32
Var Aside          ; "1" when the last RemoveDll renamed a held DLL aside

; ---- Shared by the setup and the uninstaller ("un." for the uninstaller)

!macro SharedFunctions un

; Quits with EXIT_NOT_ADMINISTRATOR unless an administrator runs it.
Function ${un}RequireAdministrator
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is installed for every user of this computer: only an administrator can install or remove it." /SD IDOK
        SetErrorLevel ${EXIT_NOT_ADMINISTRATOR}
        Quit
    ${EndIf}
FunctionEnd

; The product's registry view: the 64-bit one on 64-bit Windows.
Function ${un}ProductView
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
FunctionEnd

; $R0: an install folder; gives in $R0 the folder of its 32-bit DLL on
; 64-bit Windows: the same folder under the 32-bit Program Files folder when
; it lies in the 64-bit one, else its subfolder x86.
Function ${un}Folder32Of
    Push $0
    Push $1
    StrLen $0 "$PROGRAMFILES64\"
    StrCpy $1 $R0 $0
    ${If} $1 == "$PROGRAMFILES64\"
        StrCpy $1 $R0 "" $0
        StrCpy $R0 "$PROGRAMFILES32\$1"
    ${Else}
        StrCpy $R0 "$R0\x86"
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

; Runs the regsvr32 of bitness $R1 (32 or 64) silently on the DLL in folder
; $R0, with the options $R2 ("" registers, "/u" unregisters); its exit code
; in $R3 (-1 when it did not start).
Function ${un}Regsvr32
    StrCpy $R3 -1
    ClearErrors
    ${If} $R1 == 64
        ; A 32-bit process reaches the 64-bit System32 with redirection off.
        ${DisableX64FSRedirection}
        ExecWait '"$SYSDIR\regsvr32.exe" /s $R2 "$R0\${DLL}"' $R3
        ${EnableX64FSRedirection}
    ${Else}
        ; Redirected to SysWOW64 on 64-bit Windows.
        ExecWait '"$SYSDIR\regsvr32.exe" /s $R2 "$R0\${DLL}"' $R3
    ${EndIf}
    ${If} ${Errors}
        StrCpy $R3 -1
    ${EndIf}
FunctionEnd

; Unregisters the DLL in folder $R0 with the regsvr32 of bitness $R1 and
; deletes it.  A DLL that a running program holds is renamed aside and
; deleted at the next restart ($Aside "1", reboot flag set).
Function ${un}RemoveDll
    StrCpy $Aside ""
    ${IfNot} ${FileExists} "$R0\${DLL}"
        Return
    ${EndIf}
    StrCpy $R2 "/u"
    Call ${un}Regsvr32
    ClearErrors
    Delete "$R0\${DLL}"
    ${IfNot} ${Errors}
        Return
    ${EndIf}
    DetailPrint "$R0\${DLL} is in use: it is deleted at the next restart"
    GetTempFileName $R4 "$R0"
    Delete $R4
    ClearErrors
    Rename "$R0\${DLL}" $R4
    ${If} ${Errors}
        DetailPrint "$R0\${DLL} cannot be moved aside"
        SetErrorLevel ${EXIT_FAILED}
        Abort "$R0\${DLL} is in use and cannot be replaced."
    ${EndIf}
    Delete /REBOOTOK $R4
    SetRebootFlag true
    StrCpy $Aside "1"
FunctionEnd

; $R0: a folder to be made; gives in $R0 the outermost of it and its parents
; that does not exist yet ("" when it exists): what the setup creates.
Function ${un}OutermostMissing
    Push $0
    StrCpy $0 ""
    ${Do}
        ${IfThen} $R0 == "" ${|} ${Break} ${|}
        ${IfThen} ${FileExists} "$R0\*.*" ${|} ${Break} ${|}
        StrCpy $0 $R0
        ${GetParent} $R0 $R0
    ${Loop}
    StrCpy $R0 $0
    Pop $0
FunctionEnd

; Removes the folder $R0 when it is empty, then its parents up to the
; outermost one that the setup made ($R7; "" for none), each while it is
; empty.  When $Aside is "1" (a DLL in $R0 waits for the restart) they are
; removed at the next restart, after the DLL.
Function ${un}RemoveFolders
    Push $R0
    Push $0
    Push $1
    StrLen $0 $R7
    ${Do}
        ${If} $Aside == "1"
            RMDir /REBOOTOK $R0
        ${Else}
            ClearErrors
            RMDir $R0
            ${IfThen} ${Errors} ${|} ${Break} ${|}
        ${EndIf}
        ${IfThen} $R7 == "" ${|} ${Break} ${|}
        ${IfThen} $R0 == $R7 ${|} ${Break} ${|}
        ${GetParent} $R0 $R0
        StrCpy $1 $R0 $0
        ${IfThen} $1 != $R7 ${|} ${Break} ${|}
    ${Loop}
    Pop $1
    Pop $0
    Pop $R0
FunctionEnd

; Unregisters and removes the copy in the install folder $R0 (and, on 64-bit
; Windows, in its 32-bit folder) with the folders that its setup made ($R7,
; $R8 for the 32-bit one), its uninstaller too unless $R5 is "keep".
Function ${un}RemoveCopy
    Push $R0
    Push $R7
    ${If} ${RunningX64}
        StrCpy $R1 64
    ${Else}
        StrCpy $R1 32
    ${EndIf}
    Call ${un}RemoveDll
    ${If} $R5 != "keep"
        Delete "$R0\${UNINSTALLER}"
    ${EndIf}
    Call ${un}RemoveFolders
    ${If} ${RunningX64}
        Call ${un}Folder32Of
        StrCpy $R7 $R8
        StrCpy $R1 32
        Call ${un}RemoveDll
        Call ${un}RemoveFolders
    ${EndIf}
    Pop $R7
    Pop $R0
FunctionEnd

!macroend

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; ---- The setup

; The installed copy as its Add/Remove Programs entry records it: $OldFolder
; and $OldVersion, both "" when there is none.
Function ReadInstalledCopy
    Call ProductView
    ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" InstallLocation
    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" DisplayVersion
    ReadRegStr $OldCreated HKLM "${UNINSTALL_KEY}" CreatedFolder
    ReadRegStr $OldCreated32 HKLM "${UNINSTALL_KEY}" CreatedFolder32
FunctionEnd

; The folder that /D= names on the process's command line, in $R0 ("" when
; none is named).  The setup's own $CMDLINE has /D= cut off, and $INSTDIR is
; empty in .onInit when the folder named cannot be used (its drive is missing,
; or a part of its path is a file) or /D= was quoted.  No path holds a
; slash, the setup's own included.
Function NamedFolder
    System::Call 'kernel32::GetCommandLineW() t .r0'
    ClearErrors
    ${WordFindS} "$0" "/D=" "E+1}" $R0
    ${If} ${Errors}
        StrCpy $R0 ""
    ${EndIf}
    ${WordFindS} "$R0" '"' "+1{" $R0
FunctionEnd

Function .onInit
    Call RequireAdministrator
    Call ReadInstalledCopy
    ; A folder that cannot be used is never swapped for another one
    ; silently: the silent setup fails, the interactive one says so and asks.
    Call NamedFolder
    ${If} $R0 != ""
    ${AndIf} $INSTDIR == ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "The folder $R0 cannot be used: its drive is missing, or a part of its path is a file.$\r$\n$\r$\n/D= names the folder last on the command line, without quotes.  Choose another folder." /SD IDOK
        ${If} ${Silent}
            SetErrorLevel ${EXIT_FAILED}
            Quit
        ${EndIf}
    ${EndIf}
    ; /D= names the folder; without it an installed copy stays where it is.
    ${If} $INSTDIR == ""
        ${If} $OldFolder != ""
            StrCpy $INSTDIR $OldFolder
        ${ElseIf} ${RunningX64}
            StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
        ${Else}
            StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
        ${EndIf}
    ${EndIf}
    ${If} $OldVersion != ""
        ${VersionCompare} $OldVersion "${SETUP_VERSION}" $0
        ${If} $0 == 1
            MessageBox MB_YESNO|MB_ICONQUESTION "${PRODUCT} $OldVersion is installed, which is newer than this setup's ${SETUP_VERSION}.$\r$\n$\r$\nReplace it with the older version?" /SD IDNO IDYES replace
            SetErrorLevel ${EXIT_NEWER_INSTALLED}
            Quit
            replace:
        ${EndIf}
    ${EndIf}
FunctionEnd

Function Cancelled
    SetErrorLevel ${EXIT_CANCELLED}
FunctionEnd

Function .onInstSuccess
    ${If} ${RebootFlag}
        SetErrorLevel ${EXIT_RESTART}
    ${EndIf}
FunctionEnd

; Registers the DLL in $R0 with the regsvr32 of bitness $R1; on failure
; removes what this setup put in place and fails.
Function RegisterDll
    StrCpy $R2 ""
    Call Regsvr32
    ${If} $R3 != 0
        DetailPrint "Registering $R0\${DLL} failed (regsvr32 exit code $R3)"
        ; Out of the folders first: the current folder cannot be removed.
        SetOutPath $TEMP
        StrCpy $R0 $INSTDIR
        StrCpy $R5 ""
        StrCpy $R7 $Created
        StrCpy $R8 $Created32
        Call RemoveCopy
        SetErrorLevel ${EXIT_FAILED}
        Abort "Registering ${DLL} failed."
    ${EndIf}
FunctionEnd

; Adds the size of the file $R0 in bytes to $R6.
Function AddFileSize
    FileOpen $0 $R0 r
    FileSeek $0 0 END $1
    FileClose $0
    IntOp $R6 $R6 + $1
FunctionEnd

Section
    ${If} ${RunningX64}
        StrCpy $R0 $INSTDIR
        Call Folder32Of
        StrCpy $Folder32 $R0
    ${Else}
        StrCpy $Folder32 $INSTDIR
    ${EndIf}

    ; Whatever is there goes first: the installed copy (an upgrade, or the
    ; same version again) and a DLL in the new folders (a copy registered by
    ; hand).  Held DLLs are renamed aside.
    StrCpy $R5 ""
    ${If} $OldFolder != ""
        StrCpy $R0 $OldFolder
        StrCpy $R7 $OldCreated
        StrCpy $R8 $OldCreated32
        Call RemoveCopy
    ${EndIf}
    StrCpy $R0 $INSTDIR
    StrCpy $R7 ""
    StrCpy $R8 ""
    Call RemoveCopy

    ; The folders this setup makes, for the uninstaller to remove; in the
    ; folder of the installed copy, whose held DLL keeps it, that copy's.
    StrCpy $R0 $INSTDIR
    Call OutermostMissing
    StrCpy $Created $R0
    StrCpy $R0 $Folder32
    Call OutermostMissing
    StrCpy $Created32 $R0
    ${If} $INSTDIR == $OldFolder
        ${IfThen} $Created == "" ${|} StrCpy $Created $OldCreated ${|}
        ${IfThen} $Created32 == "" ${|} StrCpy $Created32 $OldCreated32 ${|}
    ${EndIf}

    SetOutPath $INSTDIR
    ${If} ${RunningX64}
        File "/oname=${DLL}" "${DLL64}"
        SetOutPath $Folder32
        File "/oname=${DLL}" "${DLL32}"
        StrCpy $R0 $INSTDIR
        StrCpy $R1 64
        Call RegisterDll
        StrCpy $R0 $Folder32
        StrCpy $R1 32
        Call RegisterDll
    ${Else}
        File "/oname=${DLL}" "${DLL32}"
        StrCpy $R0 $INSTDIR
        StrCpy $R1 32
        Call RegisterDll
    ${EndIf}

    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    Call ProductView
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${SETUP_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${DLL},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" CreatedFolder "$Created"
    ${If} ${RunningX64}
        WriteRegStr HKLM "${UNINSTALL_KEY}" CreatedFolder32 "$Created32"
    ${EndIf}
    ; _?= keeps the uninstaller in its folder, so that whoever runs it
    ; waits for it and gets its exit code.
    WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
    ; In kilobytes: the files put in place (not a DLL waiting for deletion).
    StrCpy $R6 0
    StrCpy $R0 "$INSTDIR\${DLL}"
    Call AddFileSize
    StrCpy $R0 "$INSTDIR\${UNINSTALLER}"
    Call AddFileSize
    ${If} $Folder32 != $INSTDIR
        StrCpy $R0 "$Folder32\${DLL}"
        Call AddFileSize
    ${EndIf}
    IntOp $R6 $R6 + 1023
    IntOp $R6 $R6 / 1024
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $R6
SectionEnd

; ---- The uninstaller

Function un.onInit
    ; /cleanup=PID: the copy that the uninstaller leaves in the temporary
    ; folder waits for it to end, then deletes it and its folders (up to the
    ; one named by /created=).
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/cleanup=" $1
    ${IfNot} ${Errors}
        ${GetOptions} $0 "/created=" $R7
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $1) p .r2'
        ${If} $2 P<> 0
            System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
            System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        ${For} $3 1 50
            ClearErrors
            Delete "$INSTDIR\${UNINSTALLER}"
            ${IfNotThen} ${Errors} ${|} ${Break} ${|}
            Sleep 100
        ${Next}
        StrCpy $R0 $INSTDIR
        StrCpy $Aside ""
        Call un.RemoveFolders
        Quit
    ${EndIf}
    Call un.RequireAdministrator
FunctionEnd

Function un.Cancelled
    SetErrorLevel ${EXIT_CANCELLED}
FunctionEnd

Function un.onUninstSuccess
    ${If} ${RebootFlag}
        SetErrorLevel ${EXIT_RESTART}
    ${EndIf}
FunctionEnd

; Deletes the uninstaller and its folders (up to $R7).  It runs from its own
; folder (_?=), and a program cannot delete its own file while it runs: a
; copy of it in the temporary folder, marked to be deleted when it ends,
; waits for this process to end and deletes them; when a restart is due
; anyway, the restart does.
Function un.RemoveUninstaller
    StrCpy $R0 $INSTDIR
    ${If} ${RebootFlag}
        Delete /REBOOTOK "$INSTDIR\${UNINSTALLER}"
        StrCpy $Aside "1"
        Call un.RemoveFolders
    ${ElseIf} $EXEDIR != $INSTDIR
        ; Run from a copy already (started without _?=).
        Delete "$INSTDIR\${UNINSTALLER}"
        StrCpy $Aside ""
        Call un.RemoveFolders
    ${Else}
        System::Call 'kernel32::GetCurrentProcessId() i .r0'
        GetTempFileName $1
        Delete $1
        StrCpy $1 "$1.exe"
        CopyFiles /SILENT "$EXEPATH" $1
        ; FILE_FLAG_DELETE_ON_CLOSE, shared for reading and deleting: the
        ; file goes when the copy, which runs from it, ends.
        System::Call 'kernel32::CreateFileW(w r1, i 0x80000000, i 5, p 0, i 3, i 0x04000000, p 0) p .r2'
        Exec '"$1" /S /cleanup=$0 /created=$R7 _?=$INSTDIR'
        System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
FunctionEnd

Section Uninstall
    Call un.ProductView
    ReadRegStr $R7 HKLM "${UNINSTALL_KEY}" CreatedFolder
    ReadRegStr $R8 HKLM "${UNINSTALL_KEY}" CreatedFolder32
    StrCpy $R0 $INSTDIR
    StrCpy $R5 "keep"
    Call un.RemoveCopy
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Call un.RemoveUninstaller
SectionEnd
