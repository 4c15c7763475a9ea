// MIDI ports on Linux: RtMidi's ALSA and JACK back ends, side by side.
#include <RtMidi.h>
#include <jack/jack.h>

#include <algorithm>
#include <string_view>

#include "midi/midi_backend.h"
#include "platform/posix/quiet_stderr.h"
#include "platform/rtmidi/jack_stop_watch.h"

namespace orvanel {

namespace {

// RtMidi's JACK back end frees an output's ring buffer while the client's
// process callback may still be reading it, and the program dies on closing
// a port now and then. Its JACK client is deactivated first, which returns
// only once the callback can run no more. RtMidi keeps the client to itself:
// it is the first member of the data its JACK back end keeps, reached through
// the protected members it lies behind. That layout is RtMidi 5.0.0's: its
// JackMidiData starts with the client. Another version may keep it otherwise.
static_assert(std::string_view(RTMIDI_VERSION) == "5.0.0",
              "StopJackCallbacks reaches into RtMidi 5.0.0's JACK data: check the layout of this RtMidi version's "
              "JackMidiData (RtMidi.cpp) and whether it still frees the ring buffer under its callback");
struct RtapiOf : RtMidi {
  static MidiApi* Of(RtMidi& midi) { return midi.*(&RtapiOf::rtapi_); }
};
struct ApiDataOf : MidiApi {
  static void* Of(MidiApi& api) { return api.*(&ApiDataOf::apiData_); }
};

void StopJackCallbacks(RtMidi& midi) {
  MidiApi* api = RtapiOf::Of(midi);
  void* data = api == nullptr ? nullptr : ApiDataOf::Of(*api);
  jack_client_t* client = data == nullptr ? nullptr : *static_cast<jack_client_t**>(data);
  if (client == nullptr) return;
  midi.closePort();  // an output's first waits until its ring buffer is empty
  jack_deactivate(client);
}

}  // namespace

// A client of one of RtMidi's APIs for one kind of port; the RtMidi object
// that lists the ports is the one that opens one.
class RtMidiClient : public MidiClient {
 public:
  ~RtMidiClient() override {
    const QuietStderr quiet;
    // The watch, opened last, is closed first: closing RtMidi's client
    // cancels its threads, and once under load one was cancelled holding a
    // lock of libjack's that the watch's close then waited on for ever.
    jack_stop.reset();
    if (api == RtMidi::UNIX_JACK && midi != nullptr) StopJackCallbacks(*midi);
    out.reset();
    in.reset();
  }

  std::vector<std::string> PortNames() override;
  std::unique_ptr<OpenOutput> OpenOutputPort(const MidiPort& port, const std::string& own_name) override;
  std::unique_ptr<OpenInput> OpenInputPort(const MidiPort& port, const std::string& own_name,
                                           MidiReceiver receiver) override;

  RtMidi::Api api;
  std::unique_ptr<JackStopWatch> jack_stop;  // for a connection through JACK
  std::string error;                         // made before the RtMidi object, which reports into it
  // One of the two, as the kind of port wants; RtMidi's own base class cannot
  // be deleted through.
  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<RtMidiIn> in;
  RtMidi* midi = nullptr;
  MidiReceiver receiver;  // of an input, on RtMidi's thread
};

namespace {

constexpr const char* ClientName = "orvanel-bank";

std::string SystemName(RtMidi::Api api) {
  switch (api) {
    case RtMidi::LINUX_ALSA:
      return "ALSA";
    case RtMidi::UNIX_JACK:
      return "JACK";
    default:
      return RtMidi::getApiDisplayName(api);
  }
}

// Set on every RtMidi object at once, so that RtMidi reports into a text of
// ours instead of printing or throwing.
void RecordError(RtMidiError::Type, const std::string& text, void* error) { *static_cast<std::string*>(error) = text; }

void Deliver(double, std::vector<unsigned char>* message, void* client) {
  static_cast<RtMidiClient*>(client)->receiver(*message);
}

// libjack's own words on a server that is not there or has stopped; the
// command says what matters in its own.
void IgnoreJack(const char*) {}

// A client of `api`, or nothing when that system is not running. An error
// while its ports are counted means the same: RtMidi's JACK back end says
// only then that there is no server.
std::unique_ptr<RtMidiClient> Connect(RtMidi::Api api, PortKind kind) {
  auto client = std::make_unique<RtMidiClient>();
  client->api = api;
  const QuietStderr quiet;
  try {
    if (kind == PortKind::Output) {
      client->midi = (client->out = std::make_unique<RtMidiOut>(api, ClientName)).get();
    } else {
      client->midi = (client->in = std::make_unique<RtMidiIn>(api, ClientName)).get();
    }
  } catch (const RtMidiError&) {
    return nullptr;
  }
  client->midi->setErrorCallback(RecordError, &client->error);
  client->midi->getPortCount();
  if (!client->error.empty()) return nullptr;
  return client;
}

// Opens the program's own port on `client`, connected to `port`.
void OpenPort(RtMidiClient& client, const MidiPort& port, const std::string& own_name) {
  if (client.api == RtMidi::UNIX_JACK) {
    const QuietStderr quiet;
    client.jack_stop = std::make_unique<JackStopWatch>();
  }
  const std::vector<std::string> names = client.PortNames();
  const auto found = std::find(names.begin(), names.end(), port.name);
  if (found == names.end()) throw MidiError(port.system + " port " + port.name + " has gone");
  client.error.clear();
  {
    const QuietStderr quiet;
    client.midi->openPort(static_cast<unsigned>(found - names.begin()), own_name);
  }
  if (!client.error.empty()) {
    throw MidiError("cannot connect to " + port.system + " port " + port.name + ": " + client.error);
  }
}

bool StillThere(RtMidiClient& client, const std::string& name) {
  if (client.jack_stop && client.jack_stop->Stopped()) return false;
  client.error.clear();
  const std::vector<std::string> names = client.PortNames();
  return client.error.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

// An open port, which its client closes.
class RtMidiPort : public OpenOutput, public OpenInput {
 public:
  RtMidiPort(RtMidiClient& client, std::string name) : client_(client), name_(std::move(name)) {}

  void Send(std::span<const std::uint8_t> message) override {
    client_.error.clear();
    client_.out->sendMessage(message.data(), message.size());
    if (!client_.error.empty()) throw MidiError(client_.error);
  }
  bool Present() override { return StillThere(client_, name_); }

 private:
  RtMidiClient& client_;
  std::string name_;
};

class RtMidiBackend : public MidiBackend {
 public:
  std::vector<System> Systems(PortKind kind) override {
    jack_set_error_function(IgnoreJack);
    jack_set_info_function(IgnoreJack);
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    std::vector<System> systems;
    for (const RtMidi::Api api : apis) {
      if (std::unique_ptr<RtMidiClient> client = Connect(api, kind))
        systems.push_back({SystemName(api), std::move(client)});
    }
    return systems;
  }
  std::string_view NoMidiSystem() const override {
    return "no MIDI system is running: start a JACK server, or load ALSA's sequencer (snd-seq)";
  }
};

}  // namespace

std::vector<std::string> RtMidiClient::PortNames() {
  const QuietStderr quiet;
  std::vector<std::string> names;
  const unsigned count = midi->getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(midi->getPortName(i));
  return names;
}

std::unique_ptr<OpenOutput> RtMidiClient::OpenOutputPort(const MidiPort& port, const std::string& own_name) {
  if (!out) throw MidiError(port.name + " is no MIDI output");
  OpenPort(*this, port, own_name);
  return std::make_unique<RtMidiPort>(*this, port.name);
}

std::unique_ptr<OpenInput> RtMidiClient::OpenInputPort(const MidiPort& port, const std::string& own_name,
                                                       MidiReceiver receiver_of_port) {
  if (!in) throw MidiError(port.name + " is no MIDI input");
  receiver = std::move(receiver_of_port);
  in->ignoreTypes(false, false, false);
  in->setCallback(Deliver, this);
  OpenPort(*this, port, own_name);
  return std::make_unique<RtMidiPort>(*this, port.name);
}

std::unique_ptr<MidiBackend> SystemMidi() { return std::make_unique<RtMidiBackend>(); }

}  // namespace orvanel
