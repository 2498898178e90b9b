// The announcement through the DNS-SD service of Windows (dnsapi, Windows 10 1809 and later).
// Its functions are looked up when the program starts, so that it still runs where they are
// missing (older Windows, Wine) and only says so. The system registers asynchronously and holds
// the request until it reports back, so each registration lives until then.

#include <windows.h>
// After windows.h, whose types it uses.
#include <windns.h>

#include <atomic>
#include <string>
#include <thread>

#include "net/ServiceAnnouncement.h"

namespace zeltrak::net {

namespace {

// How long to wait for each of the system's answers to a request.
constexpr DWORD kAnswerWaitMs = 2000;
// DNS_REQUEST_PENDING: the request is taken and answered later. mingw-w64's headers lack it.
constexpr DWORD kRequestPending = 9506;

struct DnsSdFunctions {
  decltype(&DnsServiceConstructInstance) construct = nullptr;
  decltype(&DnsServiceFreeInstance) freeInstance = nullptr;
  decltype(&DnsServiceRegister) registerService = nullptr;
  decltype(&DnsServiceDeRegister) deregisterService = nullptr;
};

template <typename Function>
void LookUp(HMODULE module, const char* name, Function& function) {
  // Through void*, as GetProcAddress's own type fits no function.
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool LoadDnsSd(DnsSdFunctions& functions) {
  const HMODULE module = ::LoadLibraryW(L"dnsapi.dll");
  if (module == nullptr) return false;
  LookUp(module, "DnsServiceConstructInstance", functions.construct);
  LookUp(module, "DnsServiceFreeInstance", functions.freeInstance);
  LookUp(module, "DnsServiceRegister", functions.registerService);
  LookUp(module, "DnsServiceDeRegister", functions.deregisterService);
  return functions.construct != nullptr && functions.freeInstance != nullptr &&
         functions.registerService != nullptr && functions.deregisterService != nullptr;
}

std::wstring Wide(const std::string& utf8) {
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  return wide;
}

// This computer's name in the .local domain, which the service's SRV record points to.
std::wstring LocalHostName() {
  wchar_t name[256] = {};
  DWORD size = 256;
  if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return L"localhost.local";
  return std::wstring(name, size) + L".local";
}

// One service on one port, from its registration until the system confirms it is gone. The
// system answers each request once, through Completed: first the registration, then the
// deregistration, which is asked for only after the first answer so the two cannot be confused.
class Registration {
 public:
  Registration(const DnsSdFunctions& functions, const ServiceAnnouncer::Report& report,
               const std::wstring& serviceName, const std::wstring& hostName, int port,
               DWORD interfaceIndex)
      : functions_(functions),
        report_(report),
        registered_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        withdrawn_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    const std::wstring txt = Wide(std::string(kAnnouncedTxt));
    const std::wstring::size_type equals = txt.find(L'=');
    const std::wstring key = txt.substr(0, equals);
    const std::wstring value = txt.substr(equals + 1);
    PCWSTR keys[] = {key.c_str()};
    PCWSTR values[] = {value.c_str()};
    instance_ = functions_.construct(serviceName.c_str(), hostName.c_str(), nullptr, nullptr,
                                     static_cast<WORD>(port), 0, 0, 1, keys, values);
    request_.Version = DNS_QUERY_REQUEST_VERSION1;
    request_.InterfaceIndex = interfaceIndex;  // 0: every interface
    request_.pServiceInstance = instance_;
    request_.pRegisterCompletionCallback = &Registration::Completed;
    request_.pQueryContext = this;
  }

  ~Registration() {
    if (instance_ != nullptr) functions_.freeInstance(instance_);
    if (registered_ != nullptr) ::CloseHandle(registered_);
    if (withdrawn_ != nullptr) ::CloseHandle(withdrawn_);
  }

  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  // False when the system refused at once (reported): nothing is pending then.
  bool Register() {
    if (registered_ == nullptr || withdrawn_ == nullptr || instance_ == nullptr) {
      Failed(ERROR_OUTOFMEMORY);
      return false;
    }
    const DWORD status = functions_.registerService(&request_, nullptr);
    if (status == kRequestPending) return true;
    Failed(status);
    return false;
  }

  // Takes the service back and deletes the registration once the system has let go of it;
  // one that has not within the waits stays with the system.
  void WithdrawAndDelete() {
    if (::WaitForSingleObject(registered_, kAnswerWaitMs) != WAIT_OBJECT_0) return;
    if (functions_.deregisterService(&request_, nullptr) == kRequestPending &&
        ::WaitForSingleObject(withdrawn_, kAnswerWaitMs) != WAIT_OBJECT_0) {
      return;
    }
    delete this;
  }

 private:
  static VOID WINAPI Completed(DWORD status, PVOID context, PDNS_SERVICE_INSTANCE instance) {
    auto* self = static_cast<Registration*>(context);
    if (instance != nullptr) self->functions_.freeInstance(instance);
    if (self->answers_.fetch_add(1) == 0) {
      if (status != ERROR_SUCCESS) self->Failed(status);
      ::SetEvent(self->registered_);
    } else {
      ::SetEvent(self->withdrawn_);
    }
  }

  void Failed(DWORD status) {
    report_("not announced on the network: the DNS-SD service refused (error " +
            std::to_string(status) + ")");
  }

  const DnsSdFunctions functions_;  // a copy: a withdrawal may outlive the announcer
  ServiceAnnouncer::Report report_;
  HANDLE registered_;
  HANDLE withdrawn_;
  PDNS_SERVICE_INSTANCE instance_ = nullptr;
  DNS_SERVICE_REGISTER_REQUEST request_{};
  std::atomic<int> answers_{0};
};

class DnsSdAnnouncer final : public ServiceAnnouncer {
 public:
  DnsSdAnnouncer(std::string instanceName, Report report, DWORD interfaceIndex)
      : report_(std::move(report)), interfaceIndex_(interfaceIndex) {
    available_ = LoadDnsSd(functions_);
    if (!available_) {
      report_(
          "not announced on the network: this Windows has no DNS-SD service "
          "(DnsServiceRegister, Windows 10 1809 and later)");
      return;
    }
    serviceName_ = Wide(instanceName + "." + std::string(kAnnouncedServiceType) + ".local");
    hostName_ = LocalHostName();
  }

  // The end waits (boundedly) for the system to take the service back.
  ~DnsSdAnnouncer() override {
    if (current_ != nullptr) current_->WithdrawAndDelete();
  }

  DnsSdAnnouncer(const DnsSdAnnouncer&) = delete;
  DnsSdAnnouncer& operator=(const DnsSdAnnouncer&) = delete;

  void SetPort(int port) override {
    if (!available_ || port == port_) return;
    if (current_ != nullptr) {
      // The waits for the system's answers happen beside the caller, never in its way.
      std::thread([old = current_] { old->WithdrawAndDelete(); }).detach();
      current_ = nullptr;
    }
    port_ = port;
    if (port == 0) return;
    auto* next =
        new Registration(functions_, report_, serviceName_, hostName_, port, interfaceIndex_);
    if (next->Register()) {
      current_ = next;
    } else {
      delete next;
    }
  }

 private:
  Report report_;
  const DWORD interfaceIndex_;
  DnsSdFunctions functions_;
  bool available_ = false;
  std::wstring serviceName_;
  std::wstring hostName_;
  int port_ = 0;
  Registration* current_ = nullptr;
};

}  // namespace

std::unique_ptr<ServiceAnnouncer> OpenServiceAnnouncer(std::string instanceName,
                                                       ServiceAnnouncer::Report report,
                                                       std::uint32_t interfaceIndex) {
  return std::make_unique<DnsSdAnnouncer>(std::move(instanceName), std::move(report),
                                          interfaceIndex);
}

}  // namespace zeltrak::net
