#!/usr/bin/env bash
# Installs the web page test's node modules in DIR with npm ci, from the npm
# registry in the versions that DIR/package-lock.json pins, through a cache
# of its own that goes when it ends (npm's own would stay in the home
# folder). npm's logs go to LOG_DIR, which stays, so that the log its error
# names is still there to read. When npm cannot get them, says on the error
# stream what to check, and fails.
#
#   modulos_web.sh DIR LOG_DIR
set -uo pipefail
mkdir -p "$2" || exit 1
registros=$(cd "$2" && pwd) || exit 1
cd "$1" || exit 1
cache=$(mktemp -d) || exit 1
trap 'rm -rf "$cache"' EXIT
npm_config_cache=$cache npm_config_logs_dir=$registros npm ci --no-audit --no-fund && exit 0
estado=$?
cat >&2 <<FIN

pruebas.sh: «npm ci» no pudo instalar los módulos de web/ desde el registro
de npm (el registro de npm queda en $registros).
Revise que esta máquina llegue al registro, directamente o por el proxy que
diga HTTPS_PROXY o «npm config get https-proxy».

Si el error dice SELF_SIGNED_CERT_IN_CHAIN (o UNABLE_TO_GET_ISSUER_CERT_LOCALLY),
la conexión pasa por un proxy que vuelve a firmar TLS con un certificado
propio. Ese certificado de CA debe estar en el almacén del sistema (como root,
con el paquete ca-certificates):

    cp proxy-ca.crt /usr/local/share/ca-certificates/ && update-ca-certificates

y node debe leerlo de ahí:

    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt

(o bien «npm config set cafile /etc/ssl/certs/ca-certificates.crt»). Después
vuelva a correr «bash .ci/run». Sin el registro, las demás etapas corren con
«./pruebas.sh -npm -web».
FIN
exit "$estado"
