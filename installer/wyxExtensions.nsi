; The setup of wyxExtensions: one program for 32-bit and 64-bit Windows.
;
;
; Beside each DLL goes the settings program of its bitness, wyxExtensions.exe;
; the Start menu of all users gets the shortcut "wyxExtensions settings" to
; the one of the Windows' own bitness.  On 64-bit Windows it puts the 64-bit DLL into the install folder (by default
; the 64-bit Program Files folder) and registers it with the 64-bit regsvr32,
; for 64-bit Explorer, and the 32-bit DLL into the 32-bit folder beside it
; (the same folder under the 32-bit Program Files folder, or the subfolder x86
; of an install folder elsewhere) and registers it with the 32-bit regsvr32,
; for 32-bit programs' file dialogs.  On 32-bit Windows it installs the 32-bit
; DLL alone.  The DLLs' own DllRegisterServer and DllUnregisterServer write
; and remove every registry entry of theirs; the setup writes only its
; Add/Remove Programs entry.  A DLL that is gone (or does not unregister)
; is unregistered by wyxRegistration.exe, a helper built from the DLL's own
; registration code and resources, of the same bitness.  The keys that the
; DLLs' registration creates and their unregistration leaves (the shell's
; type keys, the current user's Software\WYX), where this setup created them,
; are recorded in the entry and removed at uninstall while they are empty.
;
; On 64-bit Windows 11 (build 22000 or later, as the registry's
; CurrentBuildNumber says) it also registers the packages of the commands in
; Windows 11's own shortcut menu, one per handler, for every user: staged with
; the folder pkg in the install folder as their external location (that
; folder holds the package's own copies of the 64-bit DLL and the settings
; program, which their manifests name, and nothing else, since registration
; gives it new access rules) and provisioned.  Before that, and at uninstall,
; it removes every package of the product for every user and deprovisions it.
; It reaches the deployment through one command: wyxPackages.ps1 in the 64-bit
; Windows PowerShell (RunPackageScript).  A failure of it fails the setup
; (1603) with what it registered removed.  Elsewhere nothing of the packages
; is done.
;
; One setup or uninstaller at a time: a second one that starts while one
; runs does nothing and ends with 1618.
;
; A DLL that a running program holds (Explorer does) cannot be deleted or
; overwritten: it is unregistered, renamed aside and deleted at the next
; restart, and the setup or the uninstaller ends with 3010; so is a settings
; program that runs.
;
; Exit codes: 0 done; 3010 done, a restart completes it; 1602 cancelled;
; 1603 failed (nothing installed; also when /D= names a folder that cannot
; be used); 1618 another setup or uninstaller of the product is running;
; 1638 a newer version is installed (a silent setup refuses to replace
; it); 740 not run as an administrator.  A silent setup or uninstaller that
; refuses writes why to its standard error, when it has one.
;
; makensis -DDLL32=... -DDLL64=... -DHELPER32=... -DHELPER64=...
; -DSETTINGS32=... -DSETTINGS64=... -DPACKAGES=... -DOUTDIR=...
; (PACKAGES: the folder of the packages and their packages.nsh)
; wyxExtensions.nsi (tools/package.sh);
; the version is the DLLs' own version block's.  SIGN_COMMAND, when defined,
; is run on the uninstaller and on the setup ("%1" is the file).  A test's
; setup may claim another version with -DSETUP_VERSION=...

Unicode true
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include TextFunc.nsh
!include WordFunc.nsh
!include x64.nsh
!include MUI2.nsh

!ifndef DLL32 | DLL64 | HELPER32 | HELPER64 | SETTINGS32 | SETTINGS64 | PACKAGES | OUTDIR
    !error "define DLL32 and DLL64 (the two builds of wyxExtensions.DLL), HELPER32 and HELPER64 (wyxRegistration.exe of each), SETTINGS32 and SETTINGS64 (wyxExtensions.exe of each), PACKAGES (the packages of Windows 11's menu) and OUTDIR"
!endif
; PACKAGE_VERSION and PACKAGE_PUBLISHER_ID of the packages.
!include "${PACKAGES}\packages.nsh"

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
!define HELPER "wyxRegistration.exe"
!define SETTINGS "wyxExtensions.exe"
; In the Start menu's Programs of all users.
!define SHORTCUT "wyxExtensions settings.lnk"
; The external location of the packages, in the install folder: its name is
; no longer than x86, so that no path in it is longer than the 32-bit DLL's.
!define PACKAGE_FOLDER "pkg"
; The script that registers and removes the packages, and the Windows
; PowerShell that runs it, in the 64-bit System32.
!define PACKAGE_SCRIPT "wyxPackages.ps1"
!define POWERSHELL "WindowsPowerShell\v1.0\powershell.exe"
; Windows 11's first build: its shortcut menu holds the packages' commands.
!define WINDOWS11_BUILD 22000
; Held by every running setup and uninstaller of the product, in every session.
!define LOCK "Global\wyxExtensions Setup"
!define SESSION_MANAGER "SYSTEM\CurrentControlSet\Control\Session Manager"
; The longest path that a DLL's own path may have (MAX_PATH less its zero).
!define LONGEST_PATH 259
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define EXIT_RESTART 3010
!define EXIT_CANCELLED 1602
!define EXIT_FAILED 1603
!define EXIT_ALREADY_RUNNING 1618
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
!define FINISH_TEXT "${PRODUCT} adds its commands to the shortcut menus of Explorer: $\"Make Directory!$\" and $\"Remove Junk!$\" on folders, $\"RO!$\" and $\"RW!$\" on every file, and De3Dodazi on songs."
!define MUI_FINISHPAGE_TEXT "${FINISH_TEXT}"
; Said on Windows 11 after the text above.
!define RESTART_EXPLORER_TEXT "Windows 11 shows them in its first shortcut menu once Explorer has started again: restart Explorer, or sign out and in.  Every other user of this computer gets them at the next sign-in."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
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
Var Lock           ; the handle of ${LOCK}
Var OldCreatedKeys ; the registry keys that the installed copy's setup made
Var CreatedKeys    ; those of this setup, "|" between two, deepest first
Var Packages       ; "1" where the packages of Windows 11's menu are registered

; ---- Shared by the setup and the uninstaller ("un." for the uninstaller)

!macro SharedFunctions un

; Tells the message $R9: in a message box, and when silent on the standard
; error (UTF-8), if there is one.
Function ${un}Say
    MessageBox MB_OK|MB_ICONSTOP "$R9" /SD IDOK
    ${If} ${Silent}
        Push $0
        Push $1
        Push $2
        System::Call 'kernel32::GetStdHandle(i -12) p .r0'
        ${If} $0 P<> 0
        ${AndIf} $0 P<> -1
            System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w "$R9$\r$\n", i -1, p 0, i 0, p 0, p 0) i .r1'
            System::Alloc $1
            Pop $2
            System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w "$R9$\r$\n", i -1, p r2, i r1, p 0, p 0)'
            IntOp $1 $1 - 1
            System::Call 'kernel32::WriteFile(p r0, p r2, i r1, *i 0, p 0)'
            System::Free $2
        ${EndIf}
        Pop $2
        Pop $1
        Pop $0
    ${EndIf}
FunctionEnd

; Makes the plug-ins' folder ($PLUGINSDIR) so that no other program can be
; handed its name on the way; called before the first plug-in.  NSIS's own
; step deletes a new temporary file and creates a folder of its name, and
; temporary names come from the clock: another setup or uninstaller started
; at the same moment can be handed that name in between.  This one then
; ended with 2 before its lock ("Can't initialize plug-ins directory"), or
; both used one folder, which the first to end removed under the other.
; Here NSIS makes its folder (restricted to administrators, as always) inside
; a folder of this run's own, named after a temporary file that this run
; holds meanwhile; then the folder moves beside that file, under a name that
; begins with the file's own, and the file goes.  While the file is there,
; no other run makes a name that begins with it.
Function ${un}MakePluginsFolder
    Push $0
    Push $1
    ClearErrors
    GetTempFileName $0
    ${If} ${Errors}
    ${OrIf} $0 == ""
        ; No temporary file at all: NSIS's own step says so.
        InitPluginsDir
    ${Else}
        ; Left by a run that was ended on the way, if it is there.
        RMDir /r "$0.d"
        CreateDirectory "$0.d"
        StrCpy $1 $TEMP
        UnsafeStrCpy $TEMP "$0.d"
        InitPluginsDir
        UnsafeStrCpy $TEMP $1
        ; A run that holds this file's name later (once it is gone) may find
        ; this run's folder there: it takes the next name.
        ${For} $1 0 99
            ClearErrors
            Rename $PLUGINSDIR "$0.$1"
            ${IfNot} ${Errors}
                UnsafeStrCpy $PLUGINSDIR "$0.$1"
                ${Break}
            ${EndIf}
        ${Next}
        RMDir "$0.d"
        Delete $0
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

; Takes the lock that one setup or uninstaller of the product holds at a
; time; quits with EXIT_ALREADY_RUNNING when another one holds it.
Function ${un}TakeLock
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${LOCK}") p .r0 ?e'
    Pop $1
    StrCpy $Lock $0
    ${If} $0 P= 0
    ${OrIf} $1 = 183  ; ERROR_ALREADY_EXISTS
        StrCpy $R9 "Another setup or uninstall of ${PRODUCT} is running: this one ends without changing anything.$\r$\n$\r$\nRun it again once the other one has ended."
        Call ${un}Say
        SetErrorLevel ${EXIT_ALREADY_RUNNING}
        Quit
    ${EndIf}
FunctionEnd

; Deletes the registry key $R9 ("HKCR\..." or "HKCU\...", in the product's
; view) when it holds neither subkeys nor values.
Function ${un}DeleteKeyIfEmpty
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $0 $R9 4
    StrCpy $1 $R9 "" 5
    ${If} $0 == "HKCR"
        StrCpy $0 0x80000000
    ${ElseIf} $0 == "HKCU"
        StrCpy $0 0x80000001
    ${Else}
        Goto done
    ${EndIf}
    StrCpy $2 0x20019  ; KEY_READ
    ${If} ${RunningX64}
        IntOp $2 $2 | 0x100  ; KEY_WOW64_64KEY
    ${EndIf}
    System::Call 'advapi32::RegOpenKeyExW(p r0, w r1, i 0, i r2, *p .r2) i .r3'
    ${If} $3 != 0
        Goto done
    ${EndIf}
    System::Call 'advapi32::RegQueryInfoKeyW(p r2, p 0, p 0, p 0, *i .r3, p 0, p 0, *i .r4, p 0, p 0, p 0, p 0) i .r0'
    System::Call 'advapi32::RegCloseKey(p r2)'
    ${If} $0 == 0
    ${AndIf} $3 == 0
    ${AndIf} $4 == 0
        ${If} $R9 == "HKCR\$1"
            DeleteRegKey HKCR $1
        ${Else}
            DeleteRegKey HKCU $1
        ${EndIf}
    ${EndIf}
    done:
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Deletes each key of the list $R8 ("|" between two, deepest first) that is
; empty.
Function ${un}DeleteCreatedKeys
    Push $R9
    Push $0
    Push $1
    StrCpy $0 0
    StrCpy $R9 ""
    ${Do}
        StrCpy $1 $R8 1 $0
        ${If} $1 == "|"
        ${OrIf} $1 == ""
            ${IfThen} $R9 != "" ${|} Call ${un}DeleteKeyIfEmpty ${|}
            StrCpy $R9 ""
            ${IfThen} $1 == "" ${|} ${Break} ${|}
        ${Else}
            StrCpy $R9 "$R9$1"
        ${EndIf}
        IntOp $0 $0 + 1
    ${Loop}
    Pop $1
    Pop $0
    Pop $R9
FunctionEnd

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

; Sets $Packages to "1" on 64-bit Windows of build WINDOWS11_BUILD or later,
; as the registry says (in its 64-bit view; a program's version calls answer
; what its manifest lets them), else to "".
Function ${un}PackagesApply
    StrCpy $Packages ""
    ${If} ${RunningX64}
        Push $0
        SetRegView 64
        ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion" CurrentBuildNumber
        ${IfThen} $0 >= ${WINDOWS11_BUILD} ${|} StrCpy $Packages "1" ${|}
        Pop $0
    ${EndIf}
FunctionEnd

; Runs the packages' script with the arguments $R2 in the 64-bit Windows
; PowerShell and gives its exit code in $R3 (-1 when it did not start): the
; one command through which the setup and the uninstaller reach Windows'
; package deployment.
Function ${un}RunPackageScript
    InitPluginsDir
    File "/oname=$PLUGINSDIR\${PACKAGE_SCRIPT}" "${__FILEDIR__}\${PACKAGE_SCRIPT}"
    StrCpy $R3 -1
    ClearErrors
    ${DisableX64FSRedirection}
    ExecWait '"$SYSDIR\${POWERSHELL}" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File "$PLUGINSDIR\${PACKAGE_SCRIPT}" $R2' $R3
    ${EnableX64FSRedirection}
    ${IfThen} ${Errors} ${|} StrCpy $R3 -1 ${|}
FunctionEnd

; Removes every package of the product for every user and deprovisions it;
; the script's exit code in $R3.
Function ${un}RemovePackages
    StrCpy $R2 "-Remove"
    Call ${un}RunPackageScript
    ${If} $R3 != 0
        DetailPrint "Removing the packages of Windows 11's menu failed (exit code $R3)"
    ${EndIf}
FunctionEnd

; Deletes the package's files in the install folder $R0 and their folder
; (at the next restart when one is held: $Aside "1" then).
Function ${un}RemovePackageFolder
    Push $R0
    Push $0
    StrCpy $0 $Aside
    StrCpy $Aside ""
    StrCpy $R0 "$R0\${PACKAGE_FOLDER}"
    StrCpy $R4 "${DLL}"
    Call ${un}DeleteOrPutAside
    StrCpy $R4 "${SETTINGS}"
    Call ${un}DeleteOrPutAside
    ${If} $Aside == "1"
        RMDir /REBOOTOK $R0
    ${Else}
        RMDir $R0
    ${EndIf}
    ${IfThen} $0 == "1" ${|} StrCpy $Aside "1" ${|}
    Pop $0
    Pop $R0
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

; Deletes the file $R0\$R4.  A file that a running program holds is
; renamed aside and deleted at the next restart ($Aside "1", reboot flag
; set).
Function ${un}DeleteOrPutAside
    ${IfNotThen} ${FileExists} "$R0\$R4" ${|} Return ${|}
    ClearErrors
    Delete "$R0\$R4"
    ${IfNotThen} ${Errors} ${|} Return ${|}
    DetailPrint "$R0\$R4 is in use: it is deleted at the next restart"
    Push $R5
    GetTempFileName $R5 "$R0"
    Delete $R5
    ClearErrors
    Rename "$R0\$R4" $R5
    ${If} ${Errors}
        DetailPrint "$R0\$R4 cannot be moved aside"
        SetErrorLevel ${EXIT_FAILED}
        Abort "$R0\$R4 is in use and cannot be replaced."
    ${EndIf}
    Delete /REBOOTOK $R5
    Pop $R5
    SetRebootFlag true
    StrCpy $Aside "1"
FunctionEnd

; Unregisters the DLL in folder $R0 with the regsvr32 of bitness $R1 and
; deletes it and the settings program beside it; the uninstaller
; unregisters a DLL that is gone or does not unregister with the helper.
; Held files are put aside ($Aside "1" when one is).
Function ${un}RemoveDll
    StrCpy $Aside ""
    ${If} ${FileExists} "$R0\${DLL}"
        StrCpy $R2 "/u"
        Call ${un}Regsvr32
        !if "${un}" == "un."
            ${IfThen} $R3 != 0 ${|} Call un.UnregisterWithoutDll ${|}
        !endif
    ${Else}
        !if "${un}" == "un."
            Call un.UnregisterWithoutDll
        !endif
    ${EndIf}
    StrCpy $R4 "${DLL}"
    Call ${un}DeleteOrPutAside
    StrCpy $R4 "${SETTINGS}"
    Call ${un}DeleteOrPutAside
FunctionEnd

; Removes the folder $R0 when it is empty, then its parents up to the
; outermost one that the setup made ($R7; "" for none), each while it is
; empty; a folder that was there before the setup stays.  When $Aside is "1"
; (a DLL in $R0 waits for the restart) they are removed at the next restart,
; after the DLL.
Function ${un}RemoveFolders
    Push $R0
    Push $0
    Push $1
    StrLen $0 $R7
    StrCpy $1 $R0 $0
    ${If} $R7 == ""
    ${OrIf} $1 != $R7
        Goto done
    ${EndIf}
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
    done:
    Pop $1
    Pop $0
    Pop $R0
FunctionEnd

; Unregisters and removes the copy in the install folder $R0 (and, on 64-bit
; Windows, in its 32-bit folder and its package folder) with the folders that
; its setup made ($R7, $R8 for the 32-bit one), its uninstaller too unless $R5
; is "keep".
Function ${un}RemoveCopy
    Push $R0
    Push $R7
    ${If} ${RunningX64}
        StrCpy $R1 64
    ${Else}
        StrCpy $R1 32
    ${EndIf}
    Call ${un}RemoveDll
    ${IfThen} ${RunningX64} ${|} Call ${un}RemovePackageFolder ${|}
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

; Unregisters what the DLL in folder $R0 registered in the view of
; bitness $R1 when it is gone or does not unregister: the helper of that
; bitness runs the DLL's own unregistration from its copy of the scripts and
; the type library.
Function un.UnregisterWithoutDll
    DetailPrint "$R0\${DLL} is missing or does not unregister: its registration is removed without it"
    InitPluginsDir
    CreateDirectory "$PLUGINSDIR\$R1"
    ${If} $R1 == 64
        File "/oname=$PLUGINSDIR\64\${HELPER}" "${HELPER64}"
    ${Else}
        File "/oname=$PLUGINSDIR\32\${HELPER}" "${HELPER32}"
    ${EndIf}
    ExecWait '"$PLUGINSDIR\$R1\${HELPER}" /unregister' $R3
FunctionEnd

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; ---- The setup

; $R0: a path.  Gives in $R2 "1" when one of the file operations put off
; until the next restart (the deletions and renames of MoveFileEx with
; MOVEFILE_DELAY_UNTIL_REBOOT, NSIS's /REBOOTOK) deletes or moves it or
; puts another file in its place, else "".  With $R1 "cancel" those
; operations are taken off the list.
Function PendingOperation
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    Push $7
    Push $8
    Push $9
    Push $R3
    Push $R4
    StrCpy $R2 ""
    ; KEY_QUERY_VALUE | KEY_SET_VALUE
    System::Call 'advapi32::RegOpenKeyExW(p 0x80000002, w "${SESSION_MANAGER}", i 0, i 3, *p .r0) i .r1'
    ${If} $1 != 0
        Goto done
    ${EndIf}
    System::Call 'advapi32::RegQueryValueExW(p r0, w "PendingFileRenameOperations", p 0, *i .r2, p 0, *i 0 r3) i .r1'
    ${If} $1 != 0
    ${OrIf} $2 != 7  ; REG_MULTI_SZ
        System::Call 'advapi32::RegCloseKey(p r0)'
        Goto done
    ${EndIf}
    ; Zeroed, with room for the zeros that end the list should the value
    ; lack them.
    IntOp $4 $3 + 8
    System::Alloc $4
    Pop $5
    System::Alloc $4
    Pop $6
    System::Call 'advapi32::RegQueryValueExW(p r0, w "PendingFileRenameOperations", p 0, p 0, p r5, *i r3 r3) i .r1'
    StrCpy $7 $5  ; the next pair
    StrCpy $8 $6  ; where the pairs that stay go
    IntOp $9 $5 + $3
    ${Do}
        ${IfThen} $1 != 0 ${|} ${Break} ${|}
        ${IfThen} $7 >= $9 ${|} ${Break} ${|}
        ; A pair: the file, then its new name ("" to delete it, "!" first
        ; to replace a file of that name), each with "\??\" first.
        System::Call 'kernel32::lstrlenW(p r7) i .r2'
        ${IfThen} $2 == 0 ${|} ${Break} ${|}
        IntOp $4 $2 + 1
        IntOp $4 $4 * 2
        IntOp $4 $4 + $7  ; the new name
        System::Call 'kernel32::lstrlenW(p r4) i .r3'
        System::Call 'kernel32::lstrcpynW(w .R3, p r7, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::lstrcpynW(w .R4, p r4, i ${NSIS_MAX_STRLEN})'
        IntOp $2 $2 + $3
        IntOp $2 $2 + 2
        IntOp $2 $2 * 2  ; the pair's bytes
        StrCpy $3 $R4 1
        ${IfThen} $3 == "!" ${|} StrCpy $R4 $R4 "" 1 ${|}
        StrCpy $3 $R3 4
        ${IfThen} $3 == "\??\" ${|} StrCpy $R3 $R3 "" 4 ${|}
        StrCpy $3 $R4 4
        ${IfThen} $3 == "\??\" ${|} StrCpy $R4 $R4 "" 4 ${|}
        ; A folder's name may end in a backslash.
        StrCpy $3 $R3 "" -1
        ${IfThen} $3 == "\" ${|} StrCpy $R3 $R3 -1 ${|}
        StrCpy $3 $R4 "" -1
        ${IfThen} $3 == "\" ${|} StrCpy $R4 $R4 -1 ${|}
        ${If} $R3 == $R0
        ${OrIf} $R4 == $R0
            StrCpy $R2 "1"
        ${Else}
            System::Call 'kernel32::RtlMoveMemory(p r8, p r7, i r2)'
            IntOp $8 $8 + $2
        ${EndIf}
        IntOp $7 $7 + $2
    ${Loop}
    ${If} $R1 == "cancel"
    ${AndIf} $R2 == "1"
        IntOp $3 $8 - $6
        ${If} $3 == 0
            System::Call 'advapi32::RegDeleteValueW(p r0, w "PendingFileRenameOperations")'
        ${Else}
            IntOp $3 $3 + 2  ; the zero that ends the list
            System::Call 'advapi32::RegSetValueExW(p r0, w "PendingFileRenameOperations", i 0, i 7, p r6, i r3)'
        ${EndIf}
    ${EndIf}
    System::Free $5
    System::Free $6
    System::Call 'advapi32::RegCloseKey(p r0)'
    done:
    Pop $R4
    Pop $R3
    Pop $9
    Pop $8
    Pop $7
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Takes off the restart's list every operation on the file $R0.
Function CancelPendingOperations
    Push $R1
    Push $R2
    StrCpy $R1 "cancel"
    Call PendingOperation
    Pop $R2
    Pop $R1
FunctionEnd

; $R0: a folder to be made; gives in $R0 the outermost of it and its parents
; that this setup makes: those missing and those whose deletion waits for
; the restart (that of a copy uninstalled with a DLL in use), whose deletion
; it cancels ("" when the folder is there to stay).
Function OutermostToMake
    Push $0
    Push $R1
    Push $R2
    StrCpy $0 ""
    StrCpy $R1 "cancel"
    ${Do}
        ${IfThen} $R0 == "" ${|} ${Break} ${|}
        ${If} ${FileExists} "$R0\*.*"
            Call PendingOperation
            ${IfThen} $R2 != "1" ${|} ${Break} ${|}
        ${EndIf}
        StrCpy $0 $R0
        ${GetParent} $R0 $R0
    ${Loop}
    StrCpy $R0 $0
    Pop $R2
    Pop $R1
    Pop $0
FunctionEnd

; The installed copy as its Add/Remove Programs entry records it: $OldFolder
; and $OldVersion, both "" when there is none.
Function ReadInstalledCopy
    Call ProductView
    ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" InstallLocation
    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" DisplayVersion
    ReadRegStr $OldCreated HKLM "${UNINSTALL_KEY}" CreatedFolder
    ReadRegStr $OldCreated32 HKLM "${UNINSTALL_KEY}" CreatedFolder32
    ReadRegStr $OldCreatedKeys HKLM "${UNINSTALL_KEY}" CreatedKeys
FunctionEnd

; The folder that /D= names on the process's command line, in $R0 ("" when
; none is named), and in $R9 why it cannot be used, for a folder that the
; setup's own check refused: $INSTDIR is empty in .onInit then.  The
; setup's own $CMDLINE has /D= cut off.  No path holds a slash, the
; setup's own included.
Function NamedFolder
    System::Call 'kernel32::GetCommandLineW() t .r0'
    ClearErrors
    ${WordFindS} "$0" "/D=" "E+1}" $R0
    ${If} ${Errors}
        StrCpy $R0 ""
    ${EndIf}
    ${WordFindS} "$R0" '"' "+1{" $R0
    StrCpy $R9 ""
    ${IfThen} $R0 == "" ${|} Return ${|}
    ClearErrors
    ${WordFindS} "$0" '"/D=' "E+1{" $1
    ${IfNot} ${Errors}
        StrCpy $R9 "/D= stands in quotes.  It takes the folder last on the command line, without quotes, even with spaces."
        Return
    ${EndIf}
    ClearErrors
    ${WordFindS} "$R0" "/" "E+1{" $1
    ${IfNot} ${Errors}
        StrCpy $R9 "it holds a forward slash (/).  Folders are separated by backslashes (\)."
        Return
    ${EndIf}
    StrCpy $1 $R0 2 1
    StrCpy $2 $R0 2
    ${If} $1 != ":\"
    ${AndIf} $2 != "\\"
        StrCpy $R9 "it is not a full path.  Name the folder with its drive, as in C:\Tools\${PRODUCT}."
        Return
    ${EndIf}
    StrLen $1 $R0
    ${If} $1 <= 3
        StrCpy $R9 "it is the root of a drive.  Name a folder on it, as in $R0${PRODUCT}."
        Return
    ${EndIf}
    StrCpy $1 $R0 3
    ${If} $2 != "\\"
    ${AndIfNot} ${FileExists} "$1*.*"
        StrCpy $1 $R0 2
        StrCpy $R9 "its drive $1 is missing."
        Return
    ${EndIf}
    StrCpy $1 $R0
    ${Do}
        ${If} ${FileExists} $1
        ${AndIfNot} ${FileExists} "$1\*.*"
            StrCpy $R9 "$1 is a file, not a folder."
            Return
        ${EndIf}
        ${GetParent} $1 $1
    ${LoopUntil} $1 == ""
    StrCpy $R9 "it is not a name that a folder can have."
FunctionEnd

; Why the folder $INSTDIR cannot be used, in $R9 ("" when it can): a path of
; the setup's files in it would be too long, or it holds another program's
; uninstaller.  A file of the product's own names is replaced; the
; uninstaller of the installed copy, and one that waits for deletion at
; the restart, is the product's.
Function CheckFolder
    Push $R0
    Push $R1
    Push $R2
    Push $0
    Push $1
    StrCpy $R9 ""
    StrCpy $R0 $INSTDIR
    ${If} ${RunningX64}
        Call Folder32Of
    ${EndIf}
    ; The longest path: the DLL's in the 32-bit folder, in the install folder
    ; or in its package folder (the uninstaller's name is shorter).
    StrCpy $0 "$R0\${DLL}"
    StrCpy $1 "$INSTDIR\${DLL}"
    StrLen $R1 $0
    StrLen $R2 $1
    ${IfThen} $R1 > $R2 ${|} StrCpy $1 $0 ${|}
    ${If} $Packages == "1"
        StrCpy $0 "$INSTDIR\${PACKAGE_FOLDER}\${DLL}"
        StrLen $R1 $0
        StrLen $R2 $1
        ${IfThen} $R1 > $R2 ${|} StrCpy $1 $0 ${|}
    ${EndIf}
    StrLen $R1 $1
    ${If} $R1 > ${LONGEST_PATH}
        StrCpy $R9 "The folder $INSTDIR cannot be used: it is too long.  The setup would put $1 there, a path of $R1 characters, and Windows loads a DLL from a path of at most ${LONGEST_PATH}."
    ${ElseIf} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ${AndIf} $INSTDIR != $OldFolder
        StrCpy $R0 "$INSTDIR\${UNINSTALLER}"
        StrCpy $R1 ""
        Call PendingOperation
        ${If} $R2 != "1"
            StrCpy $R9 "The folder $INSTDIR cannot be used: it holds the uninstaller of another program ($R0), which the setup would overwrite.  Choose a folder of ${PRODUCT}'s own."
        ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Function .onInit
    Call MakePluginsFolder
    Call RequireAdministrator
    Call TakeLock
    Call ReadInstalledCopy
    Call PackagesApply
    ; A folder that cannot be used is never swapped for another one
    ; silently: the silent setup fails, the interactive one says so and asks.
    Call NamedFolder
    ${If} $R0 != ""
    ${AndIf} $INSTDIR == ""
        StrCpy $R9 "The folder $R0 cannot be used: $R9$\r$\n$\r$\nChoose another folder."
        Call Say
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
            MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "${PRODUCT} $OldVersion is installed, which is newer than this setup's ${SETUP_VERSION}.$\r$\n$\r$\nReplace it with the older version?" /SD IDNO IDYES replace
            SetErrorLevel ${EXIT_NEWER_INSTALLED}
            Quit
            replace:
        ${EndIf}
    ${EndIf}
    ; The interactive setup checks the folder on its page.
    ${If} ${Silent}
        Call CheckFolder
        ${If} $R9 != ""
            Call Say
            SetErrorLevel ${EXIT_FAILED}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    Call CheckFolder
    ${If} $R9 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION $R9
        Abort
    ${EndIf}
FunctionEnd

Function Cancelled
    SetErrorLevel ${EXIT_CANCELLED}
FunctionEnd

; On Windows 11 the finish page asks to restart Explorer.
Function FinishShow
    ${If} $Packages == "1"
        SendMessage $mui.FinishPage.Text ${WM_SETTEXT} 0 "STR:${FINISH_TEXT}$\r$\n$\r$\n${RESTART_EXPLORER_TEXT}"
    ${EndIf}
FunctionEnd

Function .onInstSuccess
    ${If} ${RebootFlag}
        SetErrorLevel ${EXIT_RESTART}
    ${EndIf}
FunctionEnd

; Adds to $CreatedKeys (which starts as the installed copy's) the keys that
; the DLLs' registration creates and their unregistration leaves and that
; are missing now, as the helper names them.
Function RecordCreatedKeys
    StrCpy $CreatedKeys $OldCreatedKeys
    InitPluginsDir
    File "/oname=$PLUGINSDIR\${HELPER}" "${HELPER32}"
    ExecWait '"$PLUGINSDIR\${HELPER}" /kept-keys "$PLUGINSDIR\kept-keys.txt"' $0
    ClearErrors
    FileOpen $1 "$PLUGINSDIR\kept-keys.txt" r
    ${IfThen} ${Errors} ${|} Return ${|}
    ${Do}
        ClearErrors
        FileRead $1 $2
        ${IfThen} ${Errors} ${|} ${Break} ${|}
        ${TrimNewLines} $2 $2
        StrCpy $3 $2 4
        StrCpy $4 $2 "" 5
        ClearErrors
        ${If} $3 == "HKCR"
            EnumRegKey $0 HKCR $4 0
        ${ElseIf} $3 == "HKCU"
            EnumRegKey $0 HKCU $4 0
        ${Else}
            ${Continue}
        ${EndIf}
        ${If} ${Errors}
            ; Deepest first: a key comes after those below it.
            ${If} $CreatedKeys == ""
                StrCpy $CreatedKeys $2
            ${Else}
                StrCpy $CreatedKeys "$2|$CreatedKeys"
            ${EndIf}
        ${EndIf}
    ${Loop}
    FileClose $1
FunctionEnd

; Removes what this setup put in place (the packages it registered, the
; files, the registration, the keys it made) and fails with the message $R9.
Function FailInstall
    ${IfThen} $Packages == "1" ${|} Call RemovePackages ${|}
    ; Out of the folders first: the current folder cannot be removed.
    SetOutPath $TEMP
    StrCpy $R0 $INSTDIR
    StrCpy $R5 ""
    StrCpy $R7 $Created
    StrCpy $R8 $Created32
    Call RemoveCopy
    StrCpy $R8 $CreatedKeys
    Call DeleteCreatedKeys
    SetErrorLevel ${EXIT_FAILED}
    Abort $R9
FunctionEnd

; Registers the DLL in $R0 with the regsvr32 of bitness $R1; on failure
; removes what this setup put in place and fails.
Function RegisterDll
    StrCpy $R2 ""
    Call Regsvr32
    ${If} $R3 != 0
        DetailPrint "Registering $R0\${DLL} failed (regsvr32 exit code $R3)"
        StrCpy $R9 "Registering ${DLL} failed."
        Call FailInstall
    ${EndIf}
FunctionEnd

; Registers the packages of Windows 11's menu, carried in the setup, with
; the package folder as their external location; on failure removes what
; this setup put in place (the packages it registered first) and fails.
Function RegisterPackages
    Push $OUTDIR
    SetOutPath "$PLUGINSDIR\packages"
    File "${PACKAGES}\*-${PACKAGE_VERSION}.msix"
    Pop $R0
    SetOutPath $R0
    StrCpy $R2 '-Register -Packages "$PLUGINSDIR\packages" -ExternalLocation "$INSTDIR\${PACKAGE_FOLDER}" -PublisherId ${PACKAGE_PUBLISHER_ID}'
    Call RunPackageScript
    ${If} $R3 != 0
        DetailPrint "Registering the packages of Windows 11's menu failed (exit code $R3)"
        StrCpy $R9 "Registering the packages of Windows 11's menu failed."
        Call FailInstall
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

    ; Whatever is there goes first: every package of the product (an older
    ; version's, one left by hand), before anything else changes, so that a
    ; failure leaves all as it was; the installed copy (an upgrade, or the
    ; same version again) and a DLL in the new folders (a copy registered by
    ; hand).  Held DLLs are renamed aside.
    ${If} $Packages == "1"
        Call RemovePackages
        ${If} $R3 != 0
            SetErrorLevel ${EXIT_FAILED}
            Abort "Removing the packages of Windows 11's menu failed."
        ${EndIf}
    ${EndIf}
    StrCpy $R5 ""
    ; The uninstaller in the install folder stays until the new one replaces
    ; it in one step (below).
    ${If} $OldFolder != ""
        StrCpy $R0 $OldFolder
        StrCpy $R7 $OldCreated
        StrCpy $R8 $OldCreated32
        ${IfThen} $OldFolder == $INSTDIR ${|} StrCpy $R5 "keep" ${|}
        Call RemoveCopy
    ${EndIf}
    StrCpy $R0 $INSTDIR
    StrCpy $R7 ""
    StrCpy $R8 ""
    StrCpy $R5 "keep"
    Call RemoveCopy
    StrCpy $R5 ""

    ; Nothing that the restart does may undo what this setup puts in place:
    ; its files' deletions and renames are cancelled, and so are those of
    ; its folders, which it then counts as made by it.
    ${ForEach} $R1 1 8 + 1
        ${If} $R1 == 1
            StrCpy $R0 "$INSTDIR\${UNINSTALLER}"
        ${ElseIf} $R1 == 2
            StrCpy $R0 "$INSTDIR\${DLL}"
        ${ElseIf} $R1 == 3
            StrCpy $R0 "$Folder32\${DLL}"
        ${ElseIf} $R1 == 4
            StrCpy $R0 "$INSTDIR\${SETTINGS}"
        ${ElseIf} $R1 == 5
            StrCpy $R0 "$Folder32\${SETTINGS}"
        ${ElseIf} $R1 == 6
            StrCpy $R0 "$INSTDIR\${PACKAGE_FOLDER}\${DLL}"
        ${ElseIf} $R1 == 7
            StrCpy $R0 "$INSTDIR\${PACKAGE_FOLDER}\${SETTINGS}"
        ${Else}
            StrCpy $R0 "$INSTDIR\${PACKAGE_FOLDER}"
        ${EndIf}
        Call CancelPendingOperations
    ${Next}

    ; The folders this setup makes, for the uninstaller to remove; in the
    ; folder of the installed copy, whose held DLL keeps it, that copy's.
    StrCpy $R0 $INSTDIR
    Call OutermostToMake
    StrCpy $Created $R0
    StrCpy $R0 $Folder32
    Call OutermostToMake
    StrCpy $Created32 $R0
    ${If} $INSTDIR == $OldFolder
        ${IfThen} $Created == "" ${|} StrCpy $Created $OldCreated ${|}
        ${IfThen} $Created32 == "" ${|} StrCpy $Created32 $OldCreated32 ${|}
    ${EndIf}

    Call RecordCreatedKeys

    SetOutPath $INSTDIR
    ${If} ${RunningX64}
        File "/oname=${DLL}" "${DLL64}"
        File "/oname=${SETTINGS}" "${SETTINGS64}"
        SetOutPath $Folder32
        File "/oname=${DLL}" "${DLL32}"
        File "/oname=${SETTINGS}" "${SETTINGS32}"
        ; The external location of the packages: what their manifests name.
        ${If} $Packages == "1"
            SetOutPath "$INSTDIR\${PACKAGE_FOLDER}"
            File "/oname=${DLL}" "${DLL64}"
            File "/oname=${SETTINGS}" "${SETTINGS64}"
        ${EndIf}
        StrCpy $R0 $INSTDIR
        StrCpy $R1 64
        Call RegisterDll
        StrCpy $R0 $Folder32
        StrCpy $R1 32
        Call RegisterDll
        ${IfThen} $Packages == "1" ${|} Call RegisterPackages ${|}
    ${Else}
        File "/oname=${DLL}" "${DLL32}"
        File "/oname=${SETTINGS}" "${SETTINGS32}"
        StrCpy $R0 $INSTDIR
        StrCpy $R1 32
        Call RegisterDll
    ${EndIf}
    ; The settings program of the Windows' own bitness, for every user.
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${SETTINGS}" "" "$INSTDIR\${SETTINGS}" 0

    ; The uninstaller is replaced in one step, so that one started meanwhile
    ; reads either the old file or the new one whole (and then finds this
    ; setup's lock), never a part of one.  Windows keeps a running one's
    ; file: that one is put aside and deleted at the restart.
    Delete "$INSTDIR\${UNINSTALLER}.new"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
    System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${UNINSTALLER}.new", w "$INSTDIR\${UNINSTALLER}", i 1) i .r0'
    ${If} $0 = 0
        StrCpy $R0 $INSTDIR
        StrCpy $R4 ${UNINSTALLER}
        Call DeleteOrPutAside
        Rename "$INSTDIR\${UNINSTALLER}.new" "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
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
    WriteRegStr HKLM "${UNINSTALL_KEY}" CreatedKeys "$CreatedKeys"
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
    StrCpy $R0 "$INSTDIR\${SETTINGS}"
    Call AddFileSize
    StrCpy $R0 "$INSTDIR\${UNINSTALLER}"
    Call AddFileSize
    ${If} $Folder32 != $INSTDIR
        StrCpy $R0 "$Folder32\${DLL}"
        Call AddFileSize
        StrCpy $R0 "$Folder32\${SETTINGS}"
        Call AddFileSize
    ${EndIf}
    ${If} $Packages == "1"
        StrCpy $R0 "$INSTDIR\${PACKAGE_FOLDER}\${DLL}"
        Call AddFileSize
        StrCpy $R0 "$INSTDIR\${PACKAGE_FOLDER}\${SETTINGS}"
        Call AddFileSize
    ${EndIf}
    IntOp $R6 $R6 + 1023
    IntOp $R6 $R6 / 1024
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $R6
SectionEnd

; ---- The uninstaller

Function un.onInit
    Call un.MakePluginsFolder
    ; /cleanup=PID: the copy that the uninstaller leaves in the temporary
    ; folder waits for it to end, then deletes it and its folders (up to the
    ; one named by /created=).  It holds the lock that it inherited from the
    ; uninstaller until it ends.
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
    Call un.TakeLock
    Call un.PackagesApply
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
        ; The copy inherits the lock (HANDLE_FLAG_INHERIT): no setup starts
        ; before it has deleted the files.  STARTUPINFOW (68 bytes, its size
        ; first) and PROCESS_INFORMATION of a 32-bit process.
        System::Call 'kernel32::SetHandleInformation(p $Lock, i 1, i 1)'
        System::Call '*(i 68, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0) p .r3'
        System::Call '*(i 0, i 0, i 0, i 0) p .r4'
        System::Call 'kernel32::CreateProcessW(w r1, w `"$1" /S /cleanup=$0 /created=$R7 _?=$INSTDIR`, p 0, p 0, i 1, i 0, p 0, p 0, p r3, p r4) i .r5'
        ${If} $5 != 0
            System::Call '*$4(p .r5, p .r6)'
            System::Call 'kernel32::CloseHandle(p r5)'
            System::Call 'kernel32::CloseHandle(p r6)'
        ${EndIf}
        System::Free $3
        System::Free $4
        System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
FunctionEnd

Section Uninstall
    ; The packages go first, while the files they name are there; when they
    ; cannot be removed, nothing is.
    ${If} $Packages == "1"
        Call un.RemovePackages
        ${If} $R3 != 0
            SetErrorLevel ${EXIT_FAILED}
            Abort "Removing the packages of Windows 11's menu failed."
        ${EndIf}
    ${EndIf}
    Call un.ProductView
    ReadRegStr $R7 HKLM "${UNINSTALL_KEY}" CreatedFolder
    ReadRegStr $R8 HKLM "${UNINSTALL_KEY}" CreatedFolder32
    StrCpy $R0 $INSTDIR
    StrCpy $R5 "keep"
    Call un.RemoveCopy
    SetShellVarContext all
    Delete "$SMPROGRAMS\${SHORTCUT}"
    ReadRegStr $R8 HKLM "${UNINSTALL_KEY}" CreatedKeys
    Call un.DeleteCreatedKeys
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Call un.RemoveUninstaller
SectionEnd
