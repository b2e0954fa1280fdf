// The servers of the network as Avahi finds them, handed to the Qt thread.

#include "client/ServerBrowser.h"

#include "classroom/ClassApi.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/thread-watch.h>

namespace {

void Resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
              const char* name, const char*, const char*, const char*, const AvahiAddress* address,
              uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* found) {
    if (event == AVAHI_RESOLVER_FOUND && address) {
        char text[AVAHI_ADDRESS_STR_MAX];
        avahi_address_snprint(text, sizeof text, address);
        (*static_cast<std::function<void(const char*, const QString&)>*>(found))(
            name, QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(port));
    }
    avahi_service_resolver_free(resolver);
}

} // namespace

ServerBrowser::ServerBrowser(QObject* parent) : QObject(parent) {
    found_ = [this](const char* name, const QString& address) {
        Post([this, name = QString::fromUtf8(name), address] {
            if (Found)
                Found(name, address);
        });
    };
    poll_ = avahi_threaded_poll_new();
    if (!poll_)
        return;
    int error = 0;
    // No daemon: nothing found, and no waiting for one.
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

ServerBrowser::~ServerBrowser() {
    if (!poll_)
        return;
    avahi_threaded_poll_stop(poll_);
    if (client_)
        avahi_client_free(client_); // frees the browser and resolvers too
    avahi_threaded_poll_free(poll_);
}

void ServerBrowser::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Runs on the poll's thread.
void ServerBrowser::ClientChanged(AvahiClient* client, int state, void* self) {
    auto* browser = static_cast<ServerBrowser*>(self);
    if (state != AVAHI_CLIENT_S_RUNNING) {
        // The daemon went away: the browser goes with it until it is back.
        if (browser->browser_ &&
            (state == AVAHI_CLIENT_CONNECTING || state == AVAHI_CLIENT_FAILURE)) {
            avahi_service_browser_free(browser->browser_);
            browser->browser_ = nullptr;
        }
        return;
    }
    if (browser->browser_)
        return;
    browser->browser_ = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, ClassApi::ServiceType, nullptr,
        AvahiLookupFlags(0),
        [](AvahiServiceBrowser* service, AvahiIfIndex interface, AvahiProtocol protocol,
           AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
           AvahiLookupResultFlags, void* self) {
            auto* browser = static_cast<ServerBrowser*>(self);
            if (event == AVAHI_BROWSER_REMOVE) {
                browser->Post([browser, name = QString::fromUtf8(name)] {
                    if (browser->Lost)
                        browser->Lost(name);
                });
            } else if (event == AVAHI_BROWSER_NEW) {
                avahi_service_resolver_new(avahi_service_browser_get_client(service), interface,
                                           protocol, name, type, domain, AVAHI_PROTO_INET,
                                           AvahiLookupFlags(0), Resolved, &browser->found_);
            }
        },
        browser);
}
