# The packages of wyxExtensions' commands in Windows 11's own shortcut menu,
# for every user of the computer.  The setup and the uninstaller run it in the
# 64-bit Windows PowerShell, as an administrator:
#
#     wyxPackages.ps1 -Register -Packages FOLDER -ExternalLocation FOLDER -PublisherId ID
#     wyxPackages.ps1 -Remove
#
# -Register stages each package FOLDER\<name>-<version>.msix with the folder
# that holds the files its manifest names (wyxExtensions.DLL and
# wyxExtensions.exe) as its external location, provisions its family
# (<name>_<ID>) for every user (each one's next sign-in registers it, a new
# user's first) and registers it at once for the user who runs this, unless
# that is the system's account (a deployment tool's), which has no menus.
# -Remove deprovisions every package of the product and removes it for every
# user, whatever its version: no older one stays beside a newer one.
# Exit code 0 when done, 1 when anything failed (the setup then removes what
# was registered and fails).
[CmdletBinding(DefaultParameterSetName = 'Remove')]
param(
    [Parameter(ParameterSetName = 'Register', Mandatory = $true)] [switch] $Register,
    [Parameter(ParameterSetName = 'Register', Mandatory = $true)] [string] $Packages,
    [Parameter(ParameterSetName = 'Register', Mandatory = $true)] [string] $ExternalLocation,
    [Parameter(ParameterSetName = 'Register', Mandatory = $true)] [string] $PublisherId,
    [Parameter(ParameterSetName = 'Remove', Mandatory = $true)] [switch] $Remove
)
$ErrorActionPreference = 'Stop'
# Every package of the product: wyxExtensions.<Handler>.
$ProductPackages = 'wyxExtensions.*'

# Waits for an operation of the package manager; throws when it failed.
function Wait-Deployment($operation) {
    Add-Type -AssemblyName System.Runtime.WindowsRuntime
    $asTask = [System.WindowsRuntimeSystemExtensions].GetMethods() | Where-Object {
        $_.Name -eq 'AsTask' -and $_.GetParameters().Count -eq 1 -and
        $_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperationWithProgress`2'
    } | Select-Object -First 1
    $task = $asTask.MakeGenericMethod([Windows.Management.Deployment.DeploymentResult],
        [Windows.Management.Deployment.DeploymentProgress]).Invoke($null, @($operation))
    $task.Wait()
    if ($task.Result.ExtendedErrorCode) {
        throw $task.Result.ErrorText
    }
}

try {
    if ($Remove) {
        Get-AppxProvisionedPackage -Online | Where-Object { $_.DisplayName -like $ProductPackages } |
            Remove-AppxProvisionedPackage -Online -AllUsers | Out-Null
        Get-AppxPackage -AllUsers -Name $ProductPackages | Remove-AppxPackage -AllUsers
    } else {
        # The Windows Runtime's type, loaded by its name.
        $null = [Windows.Management.Deployment.PackageManager, Windows.Management.Deployment, ContentType = WindowsRuntime]
        $manager = New-Object Windows.Management.Deployment.PackageManager
        $system = [Security.Principal.WindowsIdentity]::GetCurrent().IsSystem
        foreach ($package in Get-ChildItem -LiteralPath $Packages -Filter '*.msix') {
            $family = ($package.BaseName -replace '-[^-]*$', '') + '_' + $PublisherId
            Add-AppxPackage -Path $package.FullName -Stage -ExternalLocation $ExternalLocation
            Wait-Deployment $manager.ProvisionPackageForAllUsersAsync($family)
            if (-not $system) {
                Add-AppxPackage -RegisterByFamilyName -MainPackage $family
            }
        }
    }
    exit 0
} catch {
    Write-Error -ErrorAction Continue $_
    exit 1
}
