// The server's DNS-SD record, published through the Avahi daemon.

#include "server/ServiceAnnouncer.h"

#include "classroom/ClassApi.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

ServiceAnnouncer::ServiceAnnouncer(const std::string& name, std::uint16_t port)
    : name_(name), port_(port) {
    poll_ = avahi_threaded_poll_new();
    if (!poll_)
        return;
    int error = 0;
    // No daemon: no record, and no waiting for one.
    client_ = avahi_client_new(
        avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient* client, AvahiClientState state, void* self) {
            ClientChanged(client, int(state), self);
        },
        this, &error);
    if (!client_ || avahi_threaded_poll_start(poll_) < 0) {
        if (client_)
            avahi_client_free(client_);
        avahi_threaded_poll_free(poll_);
        client_ = nullptr;
        poll_ = nullptr;
    }
}

ServiceAnnouncer::~ServiceAnnouncer() {
    if (!poll_)
        return;
    avahi_threaded_poll_stop(poll_);
    if (client_)
        avahi_client_free(client_); // frees the group too
    avahi_threaded_poll_free(poll_);
}

void ServiceAnnouncer::ClientChanged(AvahiClient* client, int state, void* self) {
    auto* announcer = static_cast<ServiceAnnouncer*>(self);
    if (state == AVAHI_CLIENT_S_RUNNING)
        announcer->Publish(client);
    else if (state == AVAHI_CLIENT_S_COLLISION || state == AVAHI_CLIENT_S_REGISTERING) {
        if (announcer->group_)
            avahi_entry_group_reset(announcer->group_);
    }
}

// Runs on the poll's thread.
void ServiceAnnouncer::Publish(AvahiClient* client) {
    if (!group_)
        group_ = avahi_entry_group_new(client, nullptr, nullptr);
    if (!group_ || !avahi_entry_group_is_empty(group_))
        return;
    if (avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                      AvahiPublishFlags(0), name_.c_str(), ClassApi::ServiceType,
                                      nullptr, nullptr, port_, "path=/api/1", nullptr) < 0)
        return;
    avahi_entry_group_commit(group_);
}
